#pragma once
#include "data/DataTransfer.h"
#include <QString>

class Connection;

// The program's data moved between a database file and a server, each named as the
// command line names it: a file's path, or a server's connection text (looksLikeServer).
namespace DatabaseCopy {

// True when the text names a server rather than a database file.
bool namesServer(const QString& target);
// Creates the program's tables on a server's empty database. Gives the database as
// messages name it. Throws AppError.
QString createOnServer(const QString& conninfo);
// Copies a database file to a server's database holding none of the program's tables.
// Gives the database as messages name it. Throws AppError, nothing written then.
QString fileToEmptyServer(Connection& file, const QString& conninfo);
// Copies between a file and a server, either way; a new file appears whole or not at
// all. `target` receives the database written as messages name it. Throws AppError.
DataTransfer::Report copy(const QString& from, const QString& to, bool replace, QString& target);

} // namespace DatabaseCopy
