#pragma once
#include "report/ReportDataSource.h"
#include <QList>

// The data sources a run may read, found by name without regard to case. Not owned:
// the data module keeps its links for the whole run of the program.
class ReportSources {
public:
    ReportSources() = default;
    ReportSources(std::initializer_list<ReportDataSource*> sources) : m_sources(sources) {}

    void add(ReportDataSource* source) { m_sources << source; }
    ReportDataSource* find(const QString& name) const;
    const QList<ReportDataSource*>& all() const { return m_sources; }

private:
    QList<ReportDataSource*> m_sources;
};
