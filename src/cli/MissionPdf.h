#pragma once
#include "data/QueryDataset.h"
#include "report/DatasetReportSource.h"
#include "report/ReportTemplate.h"
#include <QString>

class Connection;

// The printed mission order without the program's windows: the print query and its
// report link as the data module holds them, and the template the program prints with.
class MissionPdf {
public:
    MissionPdf(Connection& connection, const QString& number);

    // Writes the order's page, replacing path only once it is complete. Throws AppError,
    // with the window's own message when the order yields nothing to print.
    void write(const QString& path);

    const ReportTemplate& reportTemplate() const { return m_template; }

private:
    QString m_number;
    QueryDataset m_query;
    DatasetReportSource m_link;
    ReportTemplate m_template;
};
