#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

// Conversions between the stored representation and values, shared by the SQL
// functions, the datasets and the command line.
namespace SqlValue {

// Stored form of a date-time: "YYYY-MM-DD HH:MM:SS".
QString dateTimeText(const QDateTime& dt);
QString dateTimeText(const QVariant& v);   // QDate, QDateTime or text already stored
// A stored date-time split into its parts, without time-zone work (the SQL functions
// call this for every row they read).
struct DateParts {
    QDate date;
    int hour = 0, minute = 0, second = 0, msec = 0;
};
bool parseParts(QStringView text, DateParts* out);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "...T..." and ".zzz"; invalid otherwise.
QDateTime parseDateTime(const QString& text);
QDateTime toDateTime(const QVariant& v);

// Access's Val(): the number at the start of the text, blanks ignored, full stop only.
double val(const QString& text);

// Shortest decimal form of a double, with the given decimal separator ("0.5", "12", "1e+20").
QString shortestNumber(double d, QChar decimalSeparator = QLatin1Char('.'));

// Text comparison and order of the database: French order, letter case ignored,
// accented letters too ('é' = 'É'); the NOCASE collation of our connections.
int compareText(const QString& a, const QString& b);
int compareText(QStringView a, QStringView b);
int compareUtf8(const char* a, int na, const char* b, int nb);

// LIKE with % (any run) and _ (one character), ignoring case.
bool like(QStringView text, QStringView pattern);

// Numeric or text comparison of two stored values; nulls first.
int compareValues(const QVariant& a, const QVariant& b);
bool isNumeric(const QVariant& v);

// "0", "12", "-7": no sign on zero, no leading zero, at most 18 digits. A text bound
// in this form is stored and written as a whole number, any other text as it stands.
bool isCanonicalInteger(const QString& s);

} // namespace SqlValue
