#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// Rows as a report reads them, front to back, under the name templates use
// ("frxDBDataset_ETAT_MONSIEUL"). Field names are matched without regard to case.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual QString name() const = 0;
    // Whether the rows can be read now (a closed dataset cannot).
    virtual bool isOpen() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int fieldIndex(const QString& field) const = 0;   // -1 when the source has no such field
    virtual QVariant value(int field) const = 0;              // of the current row
    // The fields a template may name, in the source's order (the designer offers them).
    virtual QStringList fieldNames() const { return {}; }
    // How many rows the source has, for showing progress; -1 when it cannot tell cheaply.
    virtual qint64 rowCount() const { return -1; }
};
