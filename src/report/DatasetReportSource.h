#pragma once
#include "report/ReportDataSource.h"
#include <QPointer>

class Dataset;

// A report data link: presents one of our datasets to the report engine under a
// name. It reads the dataset's rows in place and never opens or closes it, so the
// dataset stays open after a run.
class DatasetReportSource : public ReportDataSource {
public:
    DatasetReportSource(const QString& name, Dataset* dataset);

    Dataset* dataset() const { return m_dataset; }

    QString name() const override { return m_name; }
    bool isOpen() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    int fieldIndex(const QString& field) const override;
    QVariant value(int field) const override;
    QStringList fieldNames() const override;
    qint64 rowCount() const override;

private:
    QString m_name;
    QPointer<Dataset> m_dataset;
};
