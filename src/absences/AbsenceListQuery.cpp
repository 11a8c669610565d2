#include "absences/AbsenceListQuery.h"
#include "data/Connection.h"
#include "data/QueryDataset.h"
#include "data/SqlQuery.h"
#include <QStringList>

namespace {

// CAST keeps a search such as "10" a text: digits alone would otherwise bind as a number.
QString beginsWithSearch(const QString& column) {
    return QStringLiteral("substr(%1, 1, length(CAST(:Search AS TEXT))) = CAST(:Search AS TEXT) COLLATE FRENCH_NOCASE").arg(column);
}

QString employeeMatches() {
    QStringList tests;
    for (const char* column : {"MATRICULE", "NOM", "PRENOM"}) tests << beginsWithSearch(QLatin1String(column));
    return tests.join(QStringLiteral(" OR "));
}

QString natureMatches() { return beginsWithSearch(QStringLiteral("LIBELLE_NA")); }

// Walking the date index costs about 2.4 times as much per absence as reading the table
// in its own order (measured on a million absences), and has read about
// 256 * employees / matched employees absences when its first run of 256 rows is full:
// the walk wins while 2.4 * 256 * employees / matched < absences.
constexpr qint64 kDateWalkBreakEven = 600;

} // namespace

// Inner joins, written CROSS JOIN so that SQLite reads the absences first, in date order
// through their index, and finds each one's nature and employee: left to choose, it
// indexes the million absences by nature code on every reading.
QString AbsenceListQuery::sql(const QString& search, Reading reading) {
    QString text = QStringLiteral(
        "SELECT SALARIES.MATRICULE, SALARIES.NOM, SALARIES.PRENOM, ABSSENCES.[DATE], ABSSENCES.CODE_NA, "
        "ABSSENCES.ABS, NATURE_ABS.LIBELLE_NA "
        "FROM (ABSSENCES CROSS JOIN NATURE_ABS ON NATURE_ABS.CODE_NA = ABSSENCES.CODE_NA COLLATE FRENCH_NOCASE) "
        "CROSS JOIN SALARIES ON ABSSENCES.MATRICULE_SA = SALARIES.MATRICULE COLLATE FRENCH_NOCASE");
    const bool searching = !search.trimmed().isEmpty();
    if (searching) {
        // The search is tested once per employee and once per nature, not once per absence.
        // The first test needs only the absence's own codes, so an absence that cannot
        // match is dropped before its employee and nature are looked up; the second keeps
        // the row of the very employee and nature that match (two employees' matricules
        // may compare equal).
        text += QStringLiteral(
                    " WHERE (ABSSENCES.MATRICULE_SA COLLATE FRENCH_NOCASE IN (SELECT MATRICULE FROM SALARIES WHERE %1)"
                    " OR ABSSENCES.CODE_NA COLLATE FRENCH_NOCASE IN (SELECT CODE_NA FROM NATURE_ABS WHERE %2))"
                    " AND (SALARIES.rowid IN (SELECT rowid FROM SALARIES WHERE %1)"
                    " OR NATURE_ABS.rowid IN (SELECT rowid FROM NATURE_ABS WHERE %2))")
                    .arg(employeeMatches(), natureMatches());
    }
    // Rows of one day keep the order in which they were entered. The unary + keeps SQLite
    // from walking the date index, so that it reads the table and sorts what matches.
    const bool scan = searching && reading == Reading::WholeScan;
    return text + QStringLiteral(" ORDER BY %1ABSSENCES.[DATE] DESC, ABSSENCES.ID").arg(scan ? QStringLiteral("+") : QString());
}

QString AbsenceListQuery::plannedSql(const QString& search) {
    QString text = QStringLiteral(
        "SELECT SALARIES.MATRICULE, SALARIES.NOM, SALARIES.PRENOM, ABSSENCES.[DATE], ABSSENCES.CODE_NA, "
        "ABSSENCES.ABS, NATURE_ABS.LIBELLE_NA "
        "FROM ABSSENCES JOIN NATURE_ABS ON NATURE_ABS.CODE_NA = ABSSENCES.CODE_NA COLLATE FRENCH_NOCASE "
        "JOIN SALARIES ON ABSSENCES.MATRICULE_SA = SALARIES.MATRICULE COLLATE FRENCH_NOCASE");
    if (!search.trimmed().isEmpty())
        text += QStringLiteral(" WHERE %1 OR %2").arg(employeeMatches(), natureMatches());
    return text + QStringLiteral(" ORDER BY ABSSENCES.[DATE] DESC, ABSSENCES.ID");
}

QString AbsenceListQuery::sqlFor(const Connection& c, const QString& search) {
    return c.isOpen() && !c.has(Capability::PlanAsWritten) ? plannedSql(search.trimmed()) : sql(search.trimmed());
}

AbsenceListQuery::Reading AbsenceListQuery::readingFor(qint64 matchedEmployees, qint64 employees, qint64 absences,
                                                       bool natureMatches) {
    // A nature's absences may be anywhere in their thousands: the date walk finds them soon.
    if (natureMatches) return Reading::DateOrder;
    return matchedEmployees * absences < kDateWalkBreakEven * employees ? Reading::WholeScan : Reading::DateOrder;
}

void AbsenceListQuery::load(QueryDataset& list, const QString& search) {
    const QString t = search.trimmed();
    list.close();
    if (list.connection() && !list.connection()->has(Capability::PlanAsWritten)) {
        list.setSql(plannedSql(t));
        if (!t.isEmpty()) list.setParam(QStringLiteral("Search"), t);
        list.open();
        return;
    }
    Reading reading = Reading::DateOrder;
    if (!t.isEmpty()) {
        // One statement gives the figures; the highest key stands for the number of
        // absences: exact enough, and read at once.
        SqlQuery figures(*list.connection(),
                         QStringLiteral("SELECT (SELECT COUNT(*) FROM SALARIES), (SELECT COUNT(*) FROM SALARIES WHERE %1), "
                                        "EXISTS (SELECT 1 FROM NATURE_ABS WHERE %2), (SELECT COALESCE(MAX(ID), 0) FROM ABSSENCES)")
                             .arg(employeeMatches(), natureMatches()));
        figures.bind(QStringLiteral("Search"), t);
        figures.next();
        reading = readingFor(figures.intValue(1), figures.intValue(0), figures.intValue(3), figures.intValue(2) != 0);
    }
    list.setSql(sql(t, reading));
    if (!t.isEmpty()) list.setParam(QStringLiteral("Search"), t);
    list.open();
}
