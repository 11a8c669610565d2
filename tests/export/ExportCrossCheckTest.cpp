/*
 * Cross-checks three ways of getting the export's rows: a literal SQL text with rubrics and months
 * pasted in, the bound query from ExportSql, and ExportFigures::compute. Rows are keyed by
 * matricule in a std::map and compared column by column, with text compared exactly and numbers
 * within a relative tolerance. richCompany builds one company full of edge cases, and kMonthSets
 * lists the month selections tried, with December alone read in 2025. The literal query is the
 * reference only for plain rubrics. With awkward rubrics, an absence without matricule and the
 * demo company, the computed rows are compared with the bound query.
 */
#include "ExportFixture.h"
#include "cli/DemoData.h"
#include "data/Clock.h"
#include "data/SqlQuery.h"
#include "export/ExportFigures.h"
#include "export/ExportRubrics.h"
#include "export/ExportSql.h"
#include "support/TestEngines.h"
#include <QDate>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

// The export query as first written: rubrics and months pasted into the text, which
// only rubrics without quotes or brackets survive.
QString literalQuery(const QStringList& rubrics, const QString& months) {
    // Each rubric gets a SUM(IIF) column named after it in subquery G, a reference to it in the
    // outer select, and a 0 in the branch for employees without absences.
    QStringList sums, columns, zeros;
    for (const QString& r : rubrics) {
        sums << "SUM(IIF(N.RUB_NA = '" + r + "', A.Abs, 0)) AS [" + r + "]";
        columns << "G.[" + r + "]";
        zeros << "0";
    }
    // The same period text goes into all three subqueries. The year is bound as :EnterYear, while
    // the months are pasted in as a comma list such as "1,3".
    const QString period = "YEAR(A.[DATE]) = :EnterYear AND MONTH(A.[DATE]) IN (" + months + ") ";
    // Unblocked includes a null BLOCK, and a null cost centre is kept.
    const QString active = "(S.BLOCK = False OR S.BLOCK IS NULL) AND (S.CENTRE_DE_FRAIS IS NULL OR S.CENTRE_DE_FRAIS <> 'STC')";
    const QString g = "SELECT S.MATRICULE, S.NOM, S.PRENOM, S.CENTRE_DE_FRAIS, " + sums.join(", ") +
                      " FROM (SALARIES S INNER JOIN ABSSENCES A ON S.MATRICULE = A.MATRICULE_SA)"
                      " INNER JOIN NATURE_ABS N ON A.CODE_NA = N.CODE_NA WHERE " + period + "AND " + active +
                      " GROUP BY S.MATRICULE, S.NOM, S.PRENOM, S.CENTRE_DE_FRAIS";
    // D totals, per employee, the amounts of natures marked RETIRE_PANIER. The threshold is tested
    // on each absence row rather than on the total, so two rows of 0.5 against a threshold of 1
    // deduct nothing.
    const QString d = "SELECT A.MATRICULE_SA, SUM(A.Abs) AS TotalAbs FROM ABSSENCES A INNER JOIN NATURE_ABS N"
                      " ON A.CODE_NA = N.CODE_NA WHERE N.RETIRE_PANIER = True AND A.Abs >= N.SEUIL_PANIER AND " + period +
                      "GROUP BY A.MATRICULE_SA";
    // Both allowance columns are :P_T minus D's total, with 0 deducted when an employee has no
    // matching rows. The UNION ALL branch adds active employees with no absence at all in the
    // period, giving them zeros and the whole allowance.
    return "SELECT G.MATRICULE, G.NOM, G.PRENOM, G.CENTRE_DE_FRAIS, " + columns.join(", ") +
           ", :P_T - IIF(D.TotalAbs IS NULL, 0, D.TotalAbs) AS [Panier(N510)]"
           ", :P_T - IIF(D.TotalAbs IS NULL, 0, D.TotalAbs) AS [TransportJour(N518)]"
           " FROM (" + g + ") AS G LEFT JOIN (" + d + ") AS D ON G.MATRICULE = D.MATRICULE_SA"
           " UNION ALL SELECT S.MATRICULE, S.NOM, S.PRENOM, S.CENTRE_DE_FRAIS, " + zeros.join(", ") + ", :P_T, :P_T"
           " FROM SALARIES S WHERE S.MATRICULE NOT IN (SELECT DISTINCT A.MATRICULE_SA FROM ABSSENCES A WHERE " + period +
           ") AND " + active;
}

using Rows = std::map<QString, Row>;   // by matricule

// Every column of every row is read, and the row is keyed by its first column, the matricule. A
// repeated matricule fails the test and the first row is kept.
Rows queryRows(Connection& c, const QString& sql, const QVariantMap& params) {
    SqlQuery q(c, sql);
    q.bindAll(params);
    Rows rows;
    while (q.next()) {
        Row r;
        for (int i = 0; i < q.columnCount(); ++i) r.push_back(q.value(i));
        EXPECT_TRUE(rows.emplace(r[0].toString(), r).second) << "twice: " << r[0].toString().toStdString();
    }
    return rows;
}

// Null equals only null. If either side is text, both are compared as text. Otherwise the values
// must agree within 1e-9 of the expected value, or of 1 when that is smaller: 19.5 against
// 19.5000000001 differs by 1e-10, below 1.95e-8, so they match.
bool same(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) return a.toString() == b.toString();
    return std::fabs(a.toDouble() - b.toDouble()) <= 1e-9 * std::max(1.0, std::fabs(b.toDouble()));
}

// A missing row is reported and the loop moves on. A row with a different column count stops the
// test through ASSERT_EQ. Extra rows in actual show up only in the size check.
void expectSame(const Rows& expected, const Rows& actual) {
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [matricule, e] : expected) {
        const auto it = actual.find(matricule);
        if (it == actual.end()) {
            ADD_FAILURE() << "missing row " << matricule.toStdString();
            continue;
        }
        ASSERT_EQ(it->second.size(), e.size());
        for (size_t col = 0; col < e.size(); ++col)
            EXPECT_TRUE(same(it->second[col], e[col])) << matricule.toStdString() << ", column " << col << ": expected "
                                                       << e[col].toString().toStdString() << ", got "
                                                       << it->second[col].toString().toStdString();
    }
}

// Rows are keyed like queryRows. When order is given, it receives the matricules in the order
// compute produced them.
Rows computedRows(Connection& c, int year, const ExportMonths& months, double allowance, QStringList* order = nullptr) {
    const ExportFigures figures = ExportFigures::compute(c, year, months, allowance, ExportRubrics::load(c));
    Rows rows;
    for (int i = 0; i < figures.rowCount(); ++i) {
        Row r = figures.values(i);
        if (order) *order << r[0].toString();
        rows.emplace(r[0].toString(), std::move(r));
    }
    return rows;
}

QVariantMap boundValues(Connection& c, int year, const ExportMonths& months, double allowance) {
    // One map feeds both queries. The rubric parameters are numbered from 1 through
    // ExportSql::rubricParam, in the order ExportRubrics::load returns the rubrics.
    QVariantMap p{{"EnterYear", year}, {"P_T", allowance}, {"Months", months.numbersText()}};
    const QStringList rubrics = ExportRubrics::load(c);
    for (int i = 0; i < rubrics.size(); ++i) p.insert(ExportSql::rubricParam(i + 1), rubrics[i]);
    return p;
}

// A company holding every situation the export tells apart. Awkward rubrics (quotes,
// brackets, per cent) only where the literal query is not the reference.
void richCompany(ExportFixture& f, bool awkwardRubrics) {
    // MAL and MLD name one rubric in different letter cases, and the test below expects them
    // counted once. CP with an empty rubric and MIS with a null one give no column.
    f.nature("AA", "AA(N050)", "Jours", true, 0.5);
    f.nature("MAL", "Maladie(N060)", "Jours", true, 1.0);
    f.nature("MLD", "MALADIE(N060)", "Heures", true, 4.0);   // the same rubric in other letters
    f.nature("RET", "Retard(N070)", "Heures");
    f.nature("T01", "Tiers(N080)", "Jours", true, 0.1);        // 0.1 in single precision is above 0.1
    // A null threshold.
    f.nature("NUL", "Nul(N090)", "Jours", true, QVariant());
    f.nature("CP", "");
    f.nature("MIS", QVariant(), "Jours", true, 0.0);
    if (awkwardRubrics) {
        f.nature("PE", "Prime d'été [N070]");
        f.nature("PC", "100% ]'\" (N099)", "Heures", true, 2.0);
    }
    // The cost centres cover null, empty, STC in two cases and STCX. The matricules include a
    // leading zero, letters and a hyphen.
    const char* staff[][3] = {{"1", "Zidane", "200"}, {"2", "Alpha", "100"}, {"3", "Beta", nullptr}, {"4", "Gamma", ""},
                              {"5", "Delta", "STC"}, {"6", "Epsilon", "stc"}, {"7", "Zeta", "999"}, {"007", "Eta", "100"},
                              {"AB1", "Theta", "100"}, {"b-2", "Iota", nullptr}, {"10", "Kappa", "STCX"}, {"11", "Lambda", "100"},
                              {"12", "Mu", "100"}};
    for (const auto& s : staff) f.employee(s[0], s[1], s[2] ? QVariant(s[2]) : QVariant());
    f.employee("8", "Bloqué", "100", true);

    // XX has no nature, and cp and mal differ from existing codes only in letter case.
    QStringList codes = {"AA", "MAL", "MLD", "RET", "T01", "NUL", "CP", "MIS", "XX", "cp", "mal"};
    if (awkwardRubrics) codes << "PE" << "PC";
    const double amounts[] = {1, 0.5, 0.1, 4, 2.5, 8, 1.5, 3};
    // The list has 14 entries. ab1 and B-2 differ in case from stored matricules, 999 is no
    // employee's matricule, 8 is the blocked employee, and 2 appears twice.
    const char* who[] = {"1", "2", "3", "4", "5", "6", "7", "007", "ab1", "B-2", "10", "8", "999", "2"};
    int n = 0;
    // December 2025 to May 2026, several absences on some days.
    for (int month = 0; month < 6; ++month) {
        // n runs on across months, 270 absences in all. For month 1 and i = 3 the offset is (21 +
        // 1) % 28 = 22, which gives 23 January 2026. Every fifth row has a 09:30 time, every n
        // divisible by 19 has a null amount, and every n divisible by 29 has a null code.
        for (int i = 0; i < 45; ++i, ++n) {
            const QDate d = QDate(2025, 12, 1).addMonths(month).addDays((i * 7 + month) % 28);
            const QString time = i % 5 == 0 ? " 09:30:00" : " 00:00:00";
            const QVariant amount = n % 19 == 0 ? QVariant() : QVariant(amounts[n % 8]);
            const QVariant code = n % 29 == 0 ? QVariant() : QVariant(codes[(n * 5) % codes.size()]);
            f.absence(who[(n * 3) % 14], d.toString("yyyy-MM-dd") + time, code, amount);
        }
    }
    f.employee("20", "Sans nature", "100");   // absent in January under codes without nature only
    f.absence("20", "2026-01-12 00:00:00", "XX", 1);
    f.absence("20", "2026-01-13 00:00:00", QVariant(), 1);
    f.absence("11", "2026-02-10 00:00:00", "MAL", QVariant());   // the only absence of 11 in February
    // The amount and the threshold are both written as 0.1, and the fixture passes the threshold
    // through single precision.
    f.absence("12", "2026-02-10 00:00:00", "T01", 0.1);
}

// The last set selects the whole year.
const QList<QList<int>> kMonthSets = {{1}, {2}, {1, 2}, {12}, {3, 1}, {4, 5, 6}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

TESTS_ON_BOTH_ENGINES(ExportCrossCheck);

// Only the five plain rubrics are created here, since the literal query cannot carry quotes or
// brackets.
TEST(ExportCrossCheck, TheBoundQueryGivesTheRowsOfTheLiteralOne) {
    ExportFixture f;
    richCompany(f, false);
    for (const QList<int>& list : kMonthSets) {
        const ExportMonths months(list);
        // The company's December absences fall in 2025.
        const int year = list == QList<int>{12} ? 2025 : 2026;
        SCOPED_TRACE(months.numbersText().toStdString());
        const QVariantMap params = boundValues(f.connection(), year, months, 22);
        expectSame(queryRows(f.connection(), literalQuery(ExportRubrics::load(f.connection()), months.numbersText()), params),
                   queryRows(f.connection(), ExportSql::query(int(ExportRubrics::load(f.connection()).size())), params));
    }
}

TEST(ExportCrossCheck, ComputedRowsEqualTheQueryOnEveryCase) {
    ExportFixture f;
    richCompany(f, true);
    const int rubrics = int(ExportRubrics::load(f.connection()).size());
    ASSERT_EQ(rubrics, 7);   // MALADIE(N060) is Maladie(N060)
    for (const QList<int>& list : kMonthSets) {
        // 2.5 is small enough that deductions can push the allowance below zero.
        for (double allowance : {22.0, 2.5}) {
            const ExportMonths months(list);
            const int year = list == QList<int>{12} ? 2025 : 2026;
            SCOPED_TRACE((months.numbersText() + " / " + QString::number(allowance)).toStdString());
            QStringList order;
            const Rows computed = computedRows(f.connection(), year, months, allowance, &order);
            expectSame(queryRows(f.connection(), ExportSql::query(rubrics), boundValues(f.connection(), year, months, allowance)),
                       computed);
            // A non-empty result keeps the comparison from passing on two empty sets.
            EXPECT_FALSE(computed.empty());
        }
    }
}

// In SQL, NOT IN over a list that holds a null is never true. This case checks that employee 12,
// who has no March absence, still appears, and that the query agrees with the computed rows.
TEST(ExportCrossCheck, AnAbsenceWithoutMatriculeKeepsNobodyOut) {
    ExportFixture f;
    richCompany(f, true);
    f.absence(QVariant(), "2026-03-03 00:00:00", "MAL", 1);
    const ExportMonths march({3});
    const Rows computed = computedRows(f.connection(), 2026, march, 22);
    EXPECT_TRUE(computed.count("12"));   // no absence in March
    expectSame(queryRows(f.connection(), ExportSql::query(int(ExportRubrics::load(f.connection()).size())),
                         boundValues(f.connection(), 2026, march, 22)),
               computed);
}

// The demo database is built while the clock is fixed, and the clock is reset right after.
TEST(ExportCrossCheck, ComputedRowsEqualTheQueryOnTheDemoCompany) {
    Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    TestDatabase db(TestDatabase::Demo);
    Clock::setFixed(QDateTime());
    const int rubrics = int(ExportRubrics::load(db.connection()).size());
    for (const QList<int>& list : {QList<int>{1}, QList<int>{3}, QList<int>{1, 2, 3}}) {
        const ExportMonths months(list);
        expectSame(queryRows(db.connection(), ExportSql::query(rubrics), boundValues(db.connection(), 2026, months, 22)),
                   computedRows(db.connection(), 2026, months, 22));
    }
}

} // namespace
