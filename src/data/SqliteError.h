#pragma once
#include <QString>

struct sqlite3;

// The embedded engine's last failure on a connection as the user reads it: a French
// sentence naming the database file, the engine's own English words after it in
// parentheses for whoever has to look further.
namespace SqliteError {
QString message(sqlite3* db);
}
