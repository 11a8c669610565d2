/*
 * Counts SALARIES rows with three separate COUNT queries that share one cost-centre exclusion.
 * shareText turns one of those counts into a whole percentage of the total.
 */
#include "core/Headcount.h"
#include "data/Regional.h"
#include "data/SqlQuery.h"

namespace {
// This is the first column of the first row, or 0 when the query returns no row.
qint64 count(Connection& c, const char* sql) {
    SqlQuery q(c, QString::fromLatin1(sql));
    return q.next() ? q.intValue(0) : 0;
}
}

Headcount Headcount::read(Connection& connection) {
    Headcount h;
    // Texts compare ignoring letter case: a stored "stc" or "m" counts as "STC" or "M".
    h.total = count(connection, "SELECT COUNT(*) FROM SALARIES WHERE CENTRE_DE_FRAIS COLLATE FRENCH_NOCASE NOT IN ('STC','900')");
    // Only 'M' and 'F' are split out, so a row with any other SEXE is in total but in neither men
    // nor women.
    h.men = count(connection, "SELECT COUNT(*) FROM SALARIES WHERE SEXE = 'M' COLLATE FRENCH_NOCASE "
                              "AND CENTRE_DE_FRAIS COLLATE FRENCH_NOCASE NOT IN ('STC','900')");
    h.women = count(connection, "SELECT COUNT(*) FROM SALARIES WHERE SEXE = 'F' COLLATE FRENCH_NOCASE "
                                "AND CENTRE_DE_FRAIS COLLATE FRENCH_NOCASE NOT IN ('STC','900')");
    return h;
}

QString Headcount::shareText(qint64 count, qint64 total) {
    // A total of zero or less never reaches the division.
    if (total <= 0) return QStringLiteral("0 %");
    // For example, 1 of 8 gives 12.5, which rounds to the even 12, so "12 %"; 3 of 8 gives 37.5,
    // so "38 %".
    return QString::number(Regional::roundHalfEven(double(count) / double(total) * 100.0)) + QStringLiteral(" %");
}
