#pragma once
#include <QStringList>

class Connection;

// The eight tables of TOLVE.mdb. Text columns use SQLite's own NOCASE, so that every
// SQLite tool orders, checks and reindexes the keys as the program does; French order
// and Unicode letter case are the program's FRENCH_NOCASE, named in its queries only.
namespace Schema {

// The file's user_version once its key indexes follow SQLite's own NOCASE (earlier
// builds ordered them by a collation of their own under that name).
constexpr int kFormatVersion = 1;

// How each column is declared; the same description gives the server's tables.
enum class Kind { Key, Text, DateTime, Integer, Boolean, Counter, Double, Single };
struct Column {
    QString name;
    Kind kind;
};
struct Table {
    QString name;
    QList<Column> columns;
};
const QList<Table>& tables();   // in the order the program has always created them
// The column's type as the file declares it ("TEXT", "DATETIME", "FLOAT4"...), and whether it is the key.
QString declaredType(Kind kind);
inline bool isKey(Kind kind) { return kind == Kind::Key || kind == Kind::Counter; }

QString createSql();
QStringList tableNames();
void create(Connection& c);               // throws AppError
// True when every table exists (used to recognise a TOLVE database before a restore).
bool hasAllTables(Connection& c);
// True when at least one of them exists: a file without any is not the program's database.
bool hasAnyTable(Connection& c);
// Brings a file of an earlier build to kFormatVersion (rebuilds its indexes), in one
// transaction, no row changed. Throws AppError, the file then being as it was.
void upgrade(Connection& c);

} // namespace Schema
