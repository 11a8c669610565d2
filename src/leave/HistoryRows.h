/*
 * Holds rows built in code and serves them through the report data-source interface. A single
 * forward cursor runs over a vector of variant lists, which add() fills before the report reads
 * them.
 */
#pragma once
#include "report/ReportDataSource.h"
#include <QStringList>
#include <vector>

// Rows computed in code under a source name, for the individual statement's template.
class HistoryRows : public ReportDataSource {
public:
    HistoryRows(QString name, QStringList fields) : m_name(std::move(name)), m_fields(std::move(fields)) {}

    void add(QVariantList row) { m_rows.push_back(std::move(row)); }
    const std::vector<QVariantList>& rows() const { return m_rows; }

    QString name() const override { return m_name; }
    bool isOpen() const override { return true; }
    void first() override { m_at = 0; }
    void next() override { ++m_at; }
    // The cursor only moves forward, so eof() is true once it reaches the row count; an empty
    // source is at eof right after first().
    bool eof() const override { return m_at >= m_rows.size(); }
    int fieldIndex(const QString& field) const override;
    // Reads the row under the cursor, so call it only while eof() is false; a field index beyond
    // the row's length yields an empty QVariant.
    QVariant value(int field) const override { return m_rows[m_at].value(field); }
    QStringList fieldNames() const override { return m_fields; }
    qint64 rowCount() const override { return qint64(m_rows.size()); }

private:
    QString m_name;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    size_t m_at = 0;
};
