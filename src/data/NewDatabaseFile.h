#pragma once
#include <QString>
#include <functional>

class Connection;

// A new database file with the schema, filled by the caller. Built under a temporary
// name and renamed at the end, so no half-made database is ever left.
// Throws AppError when the path exists or the file cannot be made.
namespace NewDatabaseFile {
void create(const QString& path, const std::function<void(Connection&)>& fill);
}
