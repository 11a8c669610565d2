#include "absences/AbsenceListQuery.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/QueryDataset.h"
#include "data/SqlQuery.h"
#include <QStringList>
#include <initializer_list>

namespace {

// CAST keeps a search such as "10" a text: digits alone would otherwise bind as a number.
QString beginsWithSearch(const QString& column) {
    return QStringLiteral("substr(%1, 1, length(CAST(:Search AS TEXT))) = CAST(:Search AS TEXT) COLLATE FRENCH_NOCASE").arg(column);
}

// For an engine whose planner chooses: both sides folded to lower case, the prefix tested
// in the binary order, so that the employees' search indexes answer it as a range.
QString beginsWithSearchIndexed(const QString& column) {
    return QStringLiteral("lower(%1) COLLATE ucs_basic ^@ (lower(CAST(:Search AS TEXT) COLLATE FRENCH_NOCASE) COLLATE ucs_basic)").arg(column);
}

QString matchesAny(std::initializer_list<const char*> columns, bool indexed) {
    QStringList tests;
    for (const char* column : columns)
        tests << (indexed ? beginsWithSearchIndexed(QLatin1String(column)) : beginsWithSearch(QLatin1String(column)));
    return tests.join(QStringLiteral(" OR "));
}

QString employeeMatches(bool indexed = false) { return matchesAny({"MATRICULE", "NOM", "PRENOM"}, indexed); }

QString natureMatches(bool indexed = false) { return matchesAny({"LIBELLE_NA"}, indexed); }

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
        "ABSSENCES.ABS, NATURE_ABS.LIBELLE_NA, ABSSENCES.ID "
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

// The employees the search names are found first, among their few rows and through their
// search indexes, then each one's absences from the index on the employee that holds
// every column the list reads (a join the planner may not reorder: left to choose, it
// hashes the million absences' matricules in the program's collation); the natures the
// search names give the rest of the absences, a branch the server skips when no nature
// matches.
QString AbsenceListQuery::plannedSql(const QString& search) {
    const QString columns = QStringLiteral(
        "SELECT SALARIES.MATRICULE, SALARIES.NOM, SALARIES.PRENOM, ABSSENCES.[DATE], ABSSENCES.CODE_NA, "
        "ABSSENCES.ABS, NATURE_ABS.LIBELLE_NA, ABSSENCES.ID ");
    const QString order = QStringLiteral(" ORDER BY [DATE] DESC, ID");
    if (search.trimmed().isEmpty())
        return columns + QStringLiteral("FROM ABSSENCES JOIN NATURE_ABS ON NATURE_ABS.CODE_NA = ABSSENCES.CODE_NA COLLATE FRENCH_NOCASE "
                                        "JOIN SALARIES ON ABSSENCES.MATRICULE_SA = SALARIES.MATRICULE COLLATE FRENCH_NOCASE") +
               QStringLiteral(" ORDER BY ABSSENCES.[DATE] DESC, ABSSENCES.ID");
    const QString employee = matchesAny({"SALARIES.MATRICULE", "SALARIES.NOM", "SALARIES.PRENOM"}, true);
    const QString nature = matchesAny({"NATURE_ABS.LIBELLE_NA"}, true);
    // The rows are sorted with the day and number first: the number, compared when days are
    // equal (often), is then read at once from each row rather than past its texts.
    const QString sorted = QStringLiteral(
        "SELECT ABSSENCES.[DATE], ABSSENCES.ID, SALARIES.MATRICULE, SALARIES.NOM, SALARIES.PRENOM, ABSSENCES.CODE_NA, "
        "ABSSENCES.ABS, NATURE_ABS.LIBELLE_NA ");
    return QStringLiteral("SELECT MATRICULE, NOM, PRENOM, [DATE], CODE_NA, ABS, LIBELLE_NA, ID FROM (") + sorted +
           QStringLiteral("FROM SALARIES CROSS JOIN LATERAL (SELECT * FROM ABSSENCES A WHERE A.MATRICULE_SA = SALARIES.MATRICULE "
                          "COLLATE FRENCH_NOCASE OFFSET 0) ABSSENCES "
                          "JOIN NATURE_ABS ON NATURE_ABS.CODE_NA = ABSSENCES.CODE_NA COLLATE FRENCH_NOCASE WHERE %1 UNION ALL ")
               .arg(employee) +
           sorted +
           QStringLiteral("FROM NATURE_ABS JOIN ABSSENCES ON ABSSENCES.CODE_NA = NATURE_ABS.CODE_NA COLLATE FRENCH_NOCASE "
                          "JOIN SALARIES ON ABSSENCES.MATRICULE_SA = SALARIES.MATRICULE COLLATE FRENCH_NOCASE "
                          "WHERE EXISTS (SELECT 1 FROM NATURE_ABS WHERE %1) AND (%1) AND NOT COALESCE(%2, FALSE)")
               .arg(nature, employee) +
           order + QStringLiteral(") AS found") + order;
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

AbsenceListQuery::ListText AbsenceListQuery::textOf(QueryDataset& list, const QString& search) {
    const QString t = search.trimmed();
    QVariantMap params;
    if (!t.isEmpty()) params.insert(QStringLiteral("Search"), t);
    // Each row is one absence: its number identifies it, whatever the engine reads.
    list.setKeyField(QStringLiteral("ID"));
    if (!list.connection() || !list.connection()->isOpen() || !list.connection()->has(Capability::PlanAsWritten))
        return {plannedSql(t), params};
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
    return {sql(t, reading), params};
}

void AbsenceListQuery::load(QueryDataset& list, const QString& search) {
    const ListText r = textOf(list, search);
    list.reload(r.sql, r.params);
}

void AbsenceListQuery::loadInBackground(QueryDataset& list, const QString& search) {
    ListText r;
    try {
        r = textOf(list, search);
    } catch (const AppError& e) {
        Q_EMIT list.reloadFailed(e.text());
        return;
    }
    list.reloadInBackground(r.sql, r.params);
}
