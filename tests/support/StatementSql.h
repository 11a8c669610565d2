#pragma once
#include <QString>

// The plain formulation of the statement that the tests and benchmarks compare the program
// against: one query with a correlated scalar subquery per day cell and per total, in the
// program's SQL dialect (parameters :Month, :Year, :P_T). The program computes the rows of
// FDQuery_ETAT_MONSIEUL in one pass instead (MonthlyStatement); the tests run this to
// check that both give the same rows, and the benchmark measures it as the formulation
// the computation replaces.
namespace StatementSql {
QString correlatedStatement();
// The month's totals per absence nature (:Month, :Year): FDQueryQ_Global_Absences.
QString natureTotals();
}
