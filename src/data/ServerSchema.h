#pragma once
#include "data/Schema.h"
#include <QString>

class ServerConnection;
namespace Schema {
struct Table;
}

// The program's tables on a PostgreSQL server, from the same description as the
// file's (Schema::tables()), their names and columns in lower case as the server folds
// names written without quotes (so the program's SQL texts name them unchanged), with
// the server's own types: TIMESTAMP(0), BOOLEAN,
// DOUBLE PRECISION and REAL for the single-precision threshold. Text compares as the
// program compares it, letter case ignored (accented capitals included) and accents kept,
// through the ICU collation tolve_fr_ci; keys are unique under it.
// The Access-style functions the queries use (Val, DATEPART, DATESERIAL, DAY, MONTH, YEAR,
// CHOOSE, IIF) exist as server functions giving the embedded engine's results.
//
// Everything lives in the schema tolve, made and owned by the role that creates the
// tables: no other role can write there, so nothing another role makes is ever found by
// the program's connections, which search tolve and the catalogue only.
namespace ServerSchema {

inline const char* kSchema = "tolve";

QString collationSql();
QString functionsSql();
QString createSql();    // tables and their indexes, the search's among them
// One table and its indexes, in the schema tolve (IF NOT EXISTS): what a layout step adds.
QString createTableSql(const Schema::Table& table);
// The indexes the absence list's search reads through (AbsenceListQuery::plannedSql):
// each employee's matricule, name and first name folded to lower case in the binary
// order, where a prefix is a range, and the absences of a nature. A database made before
// them gets them from SchemaLayout's upgrade (idempotent).
QString searchIndexesSql();
// The absence rules held by the server itself, so that two clerks saving at the same
// moment cannot break them: one absence a day for an employee (a unique index), and a
// nature that allows no duplication held once by an employee (checked when an absence is
// added or changes employee or nature, one writer at a time per employee). Their names
// are those a refusal carries. Written so that running them again replaces them.
QString rulesSql();
// The journal of changes: a trigger on every table but the journal writes each change
// made by any tool, with the person and desk the program's connections set
// (tolve.personne, tolve.poste: "inconnu" for another tool), the role, and the entry an
// undo undoes (tolve.annule, set for one transaction). Written so that running it again
// replaces it.
QString journalSql();
inline const char* kJournalTrigger = "JOURNAL";
using Schema::kOneAbsenceADay;   // the file's rules carry the same names
using Schema::kNatureHeldOnce;

// Creates schema, collation, functions, tables, rules, journal and the layout's version in one
// transaction; refused when any of the tables already exists. Throws AppError.
void create(ServerConnection& c);
// The same without the rules, inside the caller's transaction: a copy fills the tables
// first, then adds them (createRules).
void createTables(ServerConnection& c);
void createRules(ServerConnection& c);
// Makes the schema tolve if missing; refused when another role owns it or may write in it.
void ensureSchema(ServerConnection& c);
// How many of the program's tables the server's database holds.
int tableCount(ServerConnection& c);
bool hasAllTables(ServerConnection& c);

} // namespace ServerSchema
