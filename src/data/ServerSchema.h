#pragma once
#include <QString>

class ServerConnection;

// The program's eight tables on a PostgreSQL server, from the same description as the
// file's (Schema::tables()), their names and columns in lower case as the server folds
// names written without quotes (so the program's SQL texts name them unchanged), with
// the server's own types: TIMESTAMP(0), BOOLEAN,
// DOUBLE PRECISION and REAL for the single-precision threshold. Text compares as the
// program compares it, letter case ignored (accented capitals included) and accents kept,
// through the ICU collation tolve_fr_ci; keys are unique under it.
// The Access-style functions the queries use (Val, DATEPART, DATESERIAL, DAY, MONTH, YEAR,
// CHOOSE, IIF) exist as server functions giving the embedded engine's results.
namespace ServerSchema {

QString collationSql();
QString functionsSql();
QString createSql();    // tables and their indexes, the search's among them
// The indexes the absence list's search reads through (AbsenceListQuery::plannedSql):
// each employee's matricule, name and first name folded to lower case in the binary
// order, where a prefix is a range, and the absences of a nature. A database made before
// them needs them too (idempotent).
QString searchIndexesSql();
// The absence rules held by the server itself, so that two clerks saving at the same
// moment cannot break them: one absence a day for an employee (a unique index), and a
// nature that allows no duplication held once by an employee (checked on insert, one
// writer at a time per employee). Their names are those a refusal carries.
QString rulesSql();
inline const char* kOneAbsenceADay = "ABSSENCES_ONE_A_DAY";
inline const char* kNatureHeldOnce = "ABSSENCES_NATURE_HELD_ONCE";

// Creates collation, functions and tables in one transaction; refused when any of the
// tables already exists. Throws AppError.
void create(ServerConnection& c);
// How many of the program's tables the server's database holds.
int tableCount(ServerConnection& c);
bool hasAllTables(ServerConnection& c);

} // namespace ServerSchema
