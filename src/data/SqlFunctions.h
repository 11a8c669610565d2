#pragma once
#include <QDate>

struct sqlite3;

// The Access SQL behaviour our queries rely on, as SQLite functions and collations:
//   Val(t), DATEPART('w'|'d'|'m'|'yyyy', d), DATESERIAL(y, m, d), DAY/MONTH/YEAR(d),
//   CHOOSE(i, ...), IIF(c, a, b), CONCAT(a, b, ...) for Access's &, a Unicode-aware
//   NOCASE collation and a Unicode-aware, case-insensitive LIKE.
namespace SqlFunctions {

void registerAll(sqlite3* db);   // throws AppError

// Day of the week counted from Sunday = 1.
int weekday(const QDate& d);
// DATESERIAL with carry-over of days past the month's end and months past 12.
QDate dateSerial(int year, int month, int day);

} // namespace SqlFunctions
