#pragma once
#include <QString>

// The export written as one query in the program's SQL dialect, every value bound:
// :EnterYear, :P_T, :Months (the month numbers, "1,3") and one parameter per rubric,
// :R1 to :Rk, whose sums come out as the columns R1 to Rk. It is the text of
// FDQueryPCPAIE, whose rows ExportFigures computes instead; the tests run it to check
// that both agree.
namespace ExportSql {

QString query(int rubricCount);
QString rubricParam(int index1);   // "R1", "R2", ...

} // namespace ExportSql
