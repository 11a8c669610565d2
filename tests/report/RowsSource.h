/*
 * Serves an in-memory table through ReportDataSource. first rewinds to row 0 and counts its calls
 * in firstCalls, next moves on, and eof turns true once the cursor passes the last row. fieldIndex
 * ignores case and gives -1 for an unknown name.
 */
#pragma once
#include "report/ReportDataSource.h"
#include <QStringList>
#include <vector>

// Rows held in memory under a source name, for the engine's own tests.
class RowsSource : public ReportDataSource {
public:
    RowsSource(QString name, QStringList fields, std::vector<QVariantList> rows = {})
        : m_name(std::move(name)), m_fields(std::move(fields)), m_rows(std::move(rows)) {}

    std::vector<QVariantList>& rows() { return m_rows; }
    int firstCalls = 0;

    QString name() const override { return m_name; }
    bool isOpen() const override { return open; }
    void first() override { m_at = 0, ++firstCalls; }
    void next() override { ++m_at; }
    bool eof() const override { return m_at >= m_rows.size(); }
    int fieldIndex(const QString& field) const override {
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // Read only while eof is false; QVariantList::value gives an invalid QVariant when the row has
    // fewer fields.
    QVariant value(int field) const override { return m_rows[m_at].value(field); }
    QStringList fieldNames() const override { return m_fields; }

    // Public so a test can change what isOpen reports.
    bool open = true;

private:
    QString m_name;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    size_t m_at = 0;
};
