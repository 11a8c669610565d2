#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// The program's SQL, written for the embedded engine, as the server reads it:
//   [NAME] -> "name"            bracketed names, in the lower case of the server's tables
//   "NAME" -> "name"            quoted names likewise
//   :Name, @Name -> $1, $2...   one number a name, whatever its letter case, however often used
//   ?3 -> $3, ? -> the next     positional parameters
//   COLLATE FRENCH_NOCASE, COLLATE NOCASE -> COLLATE tolve_fr_ci
//   CONCAT(a, b) -> (tolve_text(a, ',') || tolve_text(b, ','))   with the regional separator
// Quoted texts and comments are left as they are.
namespace ServerDialect {

struct Translation {
    QString text;
    QStringList names;   // the name bound to $1, $2...; empty for a positional parameter
    // The parameters (from 0) written alone as a value of CONCAT: nothing there tells the
    // server their type, so it is taken from the value bound (parameterTypes).
    QList<int> untypedParameters;
};
Translation translate(const QString& sql);

// What follows the text's first statement, besides blanks, semicolons and comments:
// empty for a text of one statement.
QString textAfterFirstStatement(const QString& sql);

// The server's type number of each parameter, 0 for the server to infer it from the text:
// an untyped parameter holding a number (or a text in a whole number's canonical form,
// which the file stores as a number) is a number, a yes/no a boolean, anything else text.
std::vector<unsigned> parameterTypes(const QList<int>& untypedParameters, const QVariantList& values);

} // namespace ServerDialect
