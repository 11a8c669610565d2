#pragma once
#include <QString>
#include <functional>

class Connection;

// A new database file with the schema, filled by the caller. Built under a temporary
// name and renamed at the end, so no half-made database is ever left, nor its journal.
// Throws AppError naming the file asked for.
namespace NewDatabaseFile {
// Refuses a path where a file exists.
void create(const QString& path, const std::function<void(Connection&)>& fill);
// Puts the new file in the place of the one at path, only once it is whole: until then,
// and after any failure, that file stays as it was.
void replace(const QString& path, const std::function<void(Connection&)>& fill);
}
