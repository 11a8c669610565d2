#pragma once
#include <QString>

// The monthly statement written as one query with a correlated scalar subquery per
// day cell and per total, in the program's SQL dialect (parameters :Month, :Year,
// :P_T). It documents FDQuery_ETAT_MONSIEUL, whose rows MonthlyStatement computes
// in one pass instead; the tests run it to check that both give the same rows, and
// the benchmark measures it as the formulation the computation replaces.
namespace StatementSql {
QString correlatedStatement();
// The month's totals per absence nature (:Month, :Year): FDQueryQ_Global_Absences.
QString natureTotals();
}
