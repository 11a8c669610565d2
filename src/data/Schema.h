#pragma once
#include <QStringList>

class Connection;

// The eight tables of TOLVE.mdb. Text columns use NOCASE (the program registers a
// Unicode-aware NOCASE on its connections; plain sqlite3 tools still open the file).
namespace Schema {

QString createSql();
QStringList tableNames();
void create(Connection& c);               // throws AppError
// True when every table exists (used to recognise a TOLVE database before a restore).
bool hasAllTables(Connection& c);

} // namespace Schema
