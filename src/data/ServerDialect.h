#pragma once
#include <QString>
#include <QStringList>

// The program's SQL, written for the embedded engine, as the server reads it:
//   [NAME] -> "name"            bracketed names, in the lower case of the server's tables
//   "NAME" -> "name"            quoted names likewise
//   :Name, @Name -> $1, $2...   one number a name, whatever its letter case, however often used
//   ?3 -> $3, ? -> the next     positional parameters
//   COLLATE FRENCH_NOCASE, COLLATE NOCASE -> COLLATE tolve_fr_ci
// Quoted texts and comments are left as they are.
namespace ServerDialect {

struct Translation {
    QString text;
    QStringList names;   // the name bound to $1, $2...; empty for a positional parameter
};
Translation translate(const QString& sql);

} // namespace ServerDialect
