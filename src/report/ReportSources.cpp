/*
 * Looks up a source by name, ignoring case; the first match wins, otherwise null.
 */
#include "report/ReportSources.h"

ReportDataSource* ReportSources::find(const QString& name) const {
    for (ReportDataSource* s : m_sources)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0) return s;
    return nullptr;
}
