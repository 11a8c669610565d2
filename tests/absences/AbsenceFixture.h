/*
 * Seeds a test database with three employees, four absence natures and four absences, and reads or
 * writes the date memory file in the application's data folder. insert binds its values to the
 * query's placeholders in order, and fill uses it for every table.
 */
#pragma once
#include "data/AppPaths.h"
#include "data/Connection.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include <QFile>
#include <QVariantList>

// A small set of employees, natures and absences the absence tests share.
// MAT allows no duplication; the others do. Names with a quote test the search.
namespace AbsenceFixture {

inline void insert(Connection& c, const QString& sql, const QVariantList& values) {
    SqlQuery q(c, sql);
    // Placeholders are numbered from 1, so the first value binds to the first question mark.
    for (int i = 0; i < values.size(); ++i) q.bind(i + 1, values[i]);
    q.exec();
}

inline void addAbsence(Connection& c, const QString& matricule, const QString& date, const QString& code, double amount) {
    // Dates are stored with a midnight time, as in 2025-03-03 00:00:00.
    insert(c, "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, ?, ?, ?)",
           {matricule, date + " 00:00:00", code, amount});
}

inline void fill(TestDatabase& db) {
    Connection& c = db.connection();
    const QString employee = "INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, DATE_DE_NAISSANCE, REGIME) VALUES (?, ?, ?, ?, ?)";
    insert(c, employee, {"1001", "DUPONT", "Jean", "1980-05-04 00:00:00", "Normal"});
    insert(c, employee, {"1002", "O'NEIL", "Liam", "1990-11-23 00:00:00", "Equipe"});
    insert(c, employee, {"2001", "MARTIN", "l'Ange", "1975-01-30 00:00:00", "Normal"});
    const QString nature = "INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE, UNITE, EST_VRAI_ABSENCE) VALUES (?, ?, ?, ?, ?)";
    insert(c, nature, {"MAL", "Maladie", 1, "Jours", 1});
    insert(c, nature, {"CP", "Congé payé", 1, "Jours", 1});
    // MAT is the only nature stored with DUPLICATE 0.
    insert(c, nature, {"MAT", "Congé de maternité", 0, "Jours", 1});
    insert(c, nature, {"RET", "Retard", 1, "Heures", 1});
    addAbsence(c, "1001", "2025-03-03", "MAT", 1);
    addAbsence(c, "1001", "2025-03-12", "CP", 1);
    // The only fractional amount, 0.5.
    addAbsence(c, "1002", "2025-03-07", "MAL", 0.5);
    addAbsence(c, "2001", "2025-02-20", "RET", 2);
}

inline QString dateMemoryText() {
    QFile f(AppPaths::dataFile("date_memory.ini"));
    // A missing or unreadable file reads as empty text rather than failing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline void writeDateMemory(const QString& text) {
    QFile f(AppPaths::dataFile("date_memory.ini"));
    // A failed open is ignored. WriteOnly truncates the old contents first.
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
}

} // namespace AbsenceFixture
