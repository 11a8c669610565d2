/*
 * Seeds a test database with the lookup rows, employees and mission orders that the mission tests
 * share. insert prepares a statement and binds values by position. at and time turn dates and
 * times into the stored text form. addOrder fills one order row with fixed object, means and
 * hours, and only its place and end date vary. fill expects the tables to exist already and writes
 * through the database's own connection.
 */
#pragma once
#include "data/Connection.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "support/TestDatabase.h"
#include <QDateTime>
#include <QVariantList>

// A few employees, with their cost centre, function and contract type, and the orders
// the mission tests share. 1002 has no function, no cost centre and no Arabic name;
// the order of 2026/4/20/001 names a matricule that is no employee's.
namespace MissionFixture {

inline void insert(Connection& c, const QString& sql, const QVariantList& values) {
    SqlQuery q(c, sql);
    // Placeholders are numbered from 1, so value i binds to placeholder i + 1.
    for (int i = 0; i < values.size(); ++i) q.bind(i + 1, values[i]);
    q.exec();
}

inline QString at(const QDate& d, const QTime& t = QTime(0, 0)) { return SqlValue::dateTimeText(QDateTime(d, t)); }
// Times of day are stored as datetimes on 1899-12-30, so only the hour and minute carry meaning.
inline QString time(int h, int m) { return at(QDate(1899, 12, 30), QTime(h, m)); }

// place and end are QVariants so that a caller can pass a null; end defaults to null, which leaves
// DATE_FN empty.
inline void addOrder(Connection& c, const QString& number, const QString& matricule, const QDateTime& created,
                     const QVariant& place = QStringLiteral("Oran"), const QVariant& end = QVariant()) {
    // DATE_DB is the creation day at midnight, so each order starts the day it was created. Its
    // hours are always 08:00 to 17:00. The means column is spelled MOYENS_DISPOSTION, as the tests
    // query it.
    insert(c, "INSERT INTO MISSION_ORDERS (N_MISSION, MATRICULE_SA, DATE_CREATION, DATE_DB, DATE_FN, LIEU_MISSION, "
              "OBJET_MISSION, MOYENS_DISPOSTION, HEURE_DB, HEURE_FN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {number, matricule, SqlValue::dateTimeText(created), at(created.date()), end, place, "Audit", "Train",
            time(8, 0), time(17, 0)});
}

inline void fill(TestDatabase& db) {
    Connection& c = db.connection();
    insert(c, "INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF, LIBELLE_CF_A) VALUES (?, ?, ?)", {"100", "Direction", "الإدارة"});
    insert(c, "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO, LIBELLE_FO_A) VALUES (?, ?, ?)", {"1", "Comptable", "محاسب"});
    insert(c, "INSERT INTO TYPES_CONTRATS (CODE, LIBELLE, LIBELLE_A) VALUES (?, ?, ?)", {"CDI", "Indéterminée", "دائم"});
    const QString employee = "INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, NOM_A, PRENOM_A, CENTRE_DE_FRAIS, FONCTION, "
                             "TYPE_CONTRAT) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    insert(c, employee, {"1001", "BENALI", "Karim", "بن علي", "كريم", "100", "1", "CDI"});
    insert(c, employee, {"1002", "O'NEIL", "Liam", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    addOrder(c, "2026/4/12/001", "1001", QDateTime(QDate(2026, 4, 12), QTime(9, 0)), "Oran", at(QDate(2026, 4, 14)));
    // The brackets here, and the apostrophe and percent sign in the next place, are searched for
    // literally by the form tests.
    addOrder(c, "2026/10/1/001", "1002", QDateTime(QDate(2026, 10, 1), QTime(10, 0)), "Alger [Centre]");
    addOrder(c, "2026/4/20/001", "9999", QDateTime(QDate(2026, 4, 20), QTime(11, 0)), "Bordj d'Oran 50%");
}

} // namespace MissionFixture
