#pragma once
#include <QDate>

struct sqlite3;

// The Access SQL behaviour our queries rely on, as SQLite functions and collations:
//   Val(t), DATEPART('w'|'d'|'m'|'yyyy', d), DATESERIAL(y, m, d), DAY/MONTH/YEAR(d),
//   CHOOSE(i, ...), IIF(c, a, b), CONCAT(a, b, ...) for Access's &, and a Unicode-aware,
//   case-insensitive LIKE. Arguments out of the range of dates or of the list give null.
// Texts compare and sort as Access compares them (French order, letter case ignored,
// accented letters included) under the collation FRENCH_NOCASE, which the queries name
// where they compare or sort text. It is never part of the schema: the file's indexes keep
// SQLite's own NOCASE, so that any SQLite tool reads, checks and reindexes them alike.
namespace SqlFunctions {

void registerAll(sqlite3* db);   // throws AppError

// Day of the week counted from Sunday = 1.
int weekday(const QDate& d);
// DATESERIAL with carry-over of days past the month's end and months past 12; invalid
// when the date falls outside the years 1 to 9999.
QDate dateSerial(qint64 year, qint64 month, qint64 day);

} // namespace SqlFunctions
