#pragma once
#include <QStringList>

class Connection;

// The tables of TOLVE.mdb. Text columns use SQLite's own NOCASE, so that every
// SQLite tool orders, checks and reindexes the keys as the program does; French order
// and Unicode letter case are the program's FRENCH_NOCASE, named in its queries only.
namespace Schema {

// How each column is declared; the same description gives the server's tables.
// Memo: a text of any length (the journal's values), compared to the letter.
enum class Kind { Key, Text, DateTime, Integer, Boolean, Counter, Double, Single, Memo };
struct Column {
    QString name;
    Kind kind;
};
struct Table {
    QString name;
    QList<Column> columns;
    int since = 0;   // the layout (SchemaLayout) that added it; 0 for the tables of the first build
};
const QList<Table>& tables();   // in the order the program has always created them
const Table& table(const QString& name);   // one of them, by its name as written there
// The column's type as the file declares it ("TEXT", "DATETIME", "FLOAT4"...), and whether it is the key.
QString declaredType(Kind kind);
inline bool isKey(Kind kind) { return kind == Kind::Key || kind == Kind::Counter; }

QString createSql();
// One table and the indexes it has: what a layout step that adds it runs (IF NOT EXISTS).
QString createTableSql(const Table& table);
// The absence rules the file keeps itself, whatever program writes to it: one absence a
// day for an employee, and a nature that allows no duplication held once by an employee,
// checked when an absence is added or changes employee, day or nature. Triggers of
// SQLite's own SQL (keys compared under NOCASE), so every SQLite tool keeps them too; a
// refusal's text is the rule's name (kOneAbsenceADay, kNatureHeldOnce).
QString rulesSql();
QString dropRulesSql();   // lets a copy bring back a history that breaks them
inline const char* kOneAbsenceADay = "ABSSENCES_ONE_A_DAY";
inline const char* kNatureHeldOnce = "ABSSENCES_NATURE_HELD_ONCE";
// The journal of changes: every table but itself is journaled (FileJournal, ServerSchema).
inline const char* kJournal = "JOURNAL";
// The column naming the employee a row of that table concerns (empty when none).
QString employeeColumn(const QString& table);
// The name of the table's key column.
QString keyColumn(const Table& table);
QStringList tableNames();
void create(Connection& c);               // tables and rules, at the current layout; throws AppError
// True when every table of the file's own layout exists (used to recognise a TOLVE database
// before a restore: a backup an earlier build made lacks the tables added since, which
// opening it adds).
bool hasAllTables(Connection& c);
// True when at least one of them exists: a file without any is not the program's database.
bool hasAnyTable(Connection& c);

} // namespace Schema
