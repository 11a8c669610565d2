/*
 * Forwards the report engine's cursor calls to a Dataset held through a QPointer, so a deleted
 * dataset reads as null. A missing or inactive dataset reports eof and zero rows, and a missing
 * one reports no field names.
 */
#include "report/DatasetReportSource.h"
#include "data/Dataset.h"
#include "data/SqlValue.h"

DatasetReportSource::DatasetReportSource(const QString& name, Dataset* dataset) : m_name(name), m_dataset(dataset) {}

bool DatasetReportSource::isOpen() const { return m_dataset && m_dataset->active(); }
void DatasetReportSource::first() { m_dataset->first(); }
void DatasetReportSource::next() { m_dataset->next(); }
// An empty dataset counts as already at its end, even before first is called.
bool DatasetReportSource::eof() const { return !isOpen() || m_dataset->eof() || m_dataset->isEmpty(); }
int DatasetReportSource::fieldIndex(const QString& field) const { return m_dataset ? m_dataset->fieldIndex(field) : -1; }

QVariant DatasetReportSource::value(int field) const {
    const QVariant& v = m_dataset->currentValue(field);
    // Date-times are stored as text; templates format them as dates.
    if (m_dataset->fieldDefs()[field].type == FieldType::DateTime && !v.isNull()) return SqlValue::toDateTime(v);
    return v;
}

QStringList DatasetReportSource::fieldNames() const {
    QStringList names;
    if (m_dataset)
        for (const FieldDef& f : m_dataset->fieldDefs()) names << f.name;
    return names;
}

qint64 DatasetReportSource::rowCount() const { return isOpen() ? m_dataset->recordCount() : 0; }
