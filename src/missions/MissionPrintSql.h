#pragma once
#include <QString>

// The mission order with its employee, cost centre, job function and contract type,
// selected by :N_MISSION (FDQueryMISSION). It starts from the employees, so an order
// whose matricule matches no employee yields no row.
namespace MissionPrintSql {
QString text();
}
