/*
 * Builds the journal listing's SQL and parameters from a JournalFilter, and lists the tables the
 * window offers. Each filled field of the filter adds one condition, joined by AND, along with its
 * named parameter. An empty filter gives every entry. Text columns are compared against bound
 * values cast as text.
 */
#include "journal/JournalQuery.h"
#include <QDateTime>
#include <QStringList>

namespace JournalQuery {

Text list(const JournalFilter& f, bool withValues) {
    QStringList where;
    QVariantMap params;
    if (f.from.isValid()) {
        where << QStringLiteral("DATE_HEURE >= :DateFrom");
        params.insert(QStringLiteral("DateFrom"), QDateTime(f.from, QTime(0, 0)));
    }
    if (f.to.isValid()) {
        where << QStringLiteral("DATE_HEURE < :DateUntil");
        // The last day is included by comparing below midnight of the next day. With to set to a
        // given day, entries up to the last instant of that day are kept.
        params.insert(QStringLiteral("DateUntil"), QDateTime(f.to.addDays(1), QTime(0, 0)));
    }
    if (!f.table.isEmpty()) {
        where << QStringLiteral("NOM_TABLE = CAST(:TableName AS TEXT)");
        params.insert(QStringLiteral("TableName"), f.table);
        // The key narrows the list only within a table. A key given without a table adds no
        // condition.
        if (!f.key.isEmpty()) {
            where << QStringLiteral("CLE = CAST(:RecordKey AS TEXT)");
            params.insert(QStringLiteral("RecordKey"), f.key);
        }
    }
    // The person is trimmed, so a value made only of spaces adds no condition.
    if (const QString person = f.person.trimmed(); !person.isEmpty()) {
        where << QStringLiteral("PERSONNE = CAST(:Person AS TEXT)");
        params.insert(QStringLiteral("Person"), person);
    }
    // The matricule typed is kept as a candidate even when no SALARIES row matches, so an employee
    // deleted since is still found by it.
    if (const QString employee = f.employee.trimmed(); !employee.isEmpty()) {
        // The matricule itself (an employee deleted since is still found), or the employees
        // whose name or first name starts so.
        // One list of matricules, so that each is read through the journal's index on it.
        where << QStringLiteral("MATRICULE IN (SELECT CAST(:Employee AS TEXT) UNION SELECT MATRICULE FROM SALARIES "
                                "WHERE NOM LIKE :EmployeeName OR PRENOM LIKE :EmployeeName)");
        params.insert(QStringLiteral("Employee"), employee);
        // The trailing % makes LIKE a prefix match on name or first name: three letters find every
        // name that begins with them.
        params.insert(QStringLiteral("EmployeeName"), employee + u'%');
    }
    // Without withValues, the query returns only columns 0 to 9 and leaves out AVANT and APRES.
    QString sql = QStringLiteral("SELECT ID, DATE_HEURE, PERSONNE, POSTE, ROLE_SERVEUR, NOM_TABLE, CLE, MATRICULE, ACTION, ANNULE%1 "
                                 "FROM JOURNAL").arg(withValues ? QStringLiteral(", AVANT, APRES") : QString());
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Ordered by ID descending, giving the newest entry first.
    sql += QStringLiteral(" ORDER BY ID DESC");
    return {sql, params};
}

QList<QPair<QString, QString>> tables() {
    // Each pair holds the table's name as the program writes it, then the label the clerk reads.
    // The first member is the form that JournalFilter::table takes.
    return {{QStringLiteral("ABSSENCES"), QStringLiteral("Absences")},
            {QStringLiteral("SALARIES"), QStringLiteral("Salariés")},
            {QStringLiteral("MISSION_ORDERS"), QStringLiteral("Ordres de mission")},
            {QStringLiteral("NATURE_ABS"), QStringLiteral("Natures d'absence")},
            {QStringLiteral("CENTRE_DE_FRAIS"), QStringLiteral("Centres de frais")},
            {QStringLiteral("FONCTIONS"), QStringLiteral("Fonctions")},
            {QStringLiteral("TYPES_CONTRATS"), QStringLiteral("Types de contrat")},
            {QStringLiteral("JOURS_FERIES"), QStringLiteral("Jours fériés")},
            {QStringLiteral("configuration"), QStringLiteral("Heures de travail")},
            {QStringLiteral("CONGES_PARAMETRES"), QStringLiteral("Congés : paramètres")},
            {QStringLiteral("CONGES_NATURES"), QStringLiteral("Congés : natures")},
            {QStringLiteral("CONGES_SOLDES"), QStringLiteral("Congés : soldes initiaux")}};
}

} // namespace JournalQuery
