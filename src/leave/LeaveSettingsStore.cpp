/*
 * Reads and writes the leave parameters, leave natures and opening balances through SqlQuery on
 * one connection. Each single write runs inside atomically(). save() and saveOpening() validate
 * first, then combine those writes inside an outer atomically() block. They rethrow any AppError
 * with a French prefix naming what was being saved. The parameters live in a single row with ID 1.
 */
#include "leave/LeaveSettingsStore.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/SqlQuery.h"

namespace {
AppError failed(const QString& what, const AppError& e) {
    // Prefixes the underlying message, e.g. "Erreur lors de l'enregistrement du solde initial de
    // 1001 : " followed by the original text.
    return AppError(QStringLiteral("Erreur lors de l'enregistrement %1 : %2").arg(what, e.text()));
}

void run(Connection& c, const QString& sql, const QVariantMap& params) {
    SqlQuery q(c, sql);
    // Used only for statements whose result is not read.
    q.bindAll(params);
    q.exec();
}
}

LeaveSettings LeaveSettingsStore::read() const {
    LeaveSettings s;
    SqlQuery p(m_c, QStringLiteral("SELECT JOURS_PAR_MOIS, MOIS_DEBUT FROM CONGES_PARAMETRES WHERE ID = 1"));
    // With no row or with null columns, the LeaveSettings defaults stay in place.
    if (p.next()) {
        if (!p.isNull(0)) s.daysPerMonth = p.doubleValue(0);
        if (!p.isNull(1)) s.firstMonth = int(p.intValue(1));
    }
    // Natures come back in code order, letter case ignored.
    SqlQuery n(m_c, QStringLiteral("SELECT CODE_NA FROM CONGES_NATURES ORDER BY CODE_NA COLLATE FRENCH_NOCASE"));
    while (n.next()) s.natures << n.textValue(0);
    return s;
}

std::optional<OpeningBalance> LeaveSettingsStore::opening(const QString& matricule) const {
    SqlQuery q(m_c, QStringLiteral("SELECT MATRICULE_SA, SOLDE_INITIAL, ANNEE_DEBUT FROM CONGES_SOLDES WHERE MATRICULE_SA = :M"));
    q.bind(QStringLiteral("M"), matricule);
    if (!q.next()) return std::nullopt;
    // Only the first matching row is read.
    return OpeningBalance{q.textValue(0), q.doubleValue(1), int(q.intValue(2))};
}

QList<OpeningBalance> LeaveSettingsStore::openings() const {
    QList<OpeningBalance> all;
    // Val() orders matricules by numeric value, so "2" precedes "10", with the text as
    // tie-breaker.
    SqlQuery q(m_c, QStringLiteral("SELECT MATRICULE_SA, SOLDE_INITIAL, ANNEE_DEBUT FROM CONGES_SOLDES ORDER BY Val(MATRICULE_SA), "
                                   "MATRICULE_SA COLLATE FRENCH_NOCASE"));
    while (q.next()) all << OpeningBalance{q.textValue(0), q.doubleValue(1), int(q.intValue(2))};
    return all;
}

QList<LeaveSettingsStore::Choice> LeaveSettingsStore::natureChoices() const {
    QList<Choice> all;
    // The key keeps the bare code for comparisons; only the text carries the label.
    SqlQuery q(m_c, QStringLiteral("SELECT CODE_NA, LIBELLE_NA FROM NATURE_ABS ORDER BY CODE_NA COLLATE FRENCH_NOCASE"));
    while (q.next()) all << Choice{q.textValue(0), q.textValue(0) + QStringLiteral(" - ") + q.textValue(1)};
    return all;
}

QList<LeaveSettingsStore::Choice> LeaveSettingsStore::employeeChoices() const {
    QList<Choice> all;
    SqlQuery q(m_c, QStringLiteral("SELECT MATRICULE, NOM, PRENOM FROM SALARIES ORDER BY Val(MATRICULE), MATRICULE COLLATE FRENCH_NOCASE"));
    // trimmed() removes the trailing space left when the first name is empty.
    while (q.next())
        all << Choice{q.textValue(0), QStringLiteral("%1 - %2 %3").arg(q.textValue(0), q.textValue(1), q.textValue(2)).trimmed()};
    return all;
}

bool LeaveSettingsStore::hasParameters() const {
    return SqlQuery::scalar(m_c, QStringLiteral("SELECT COUNT(*) FROM CONGES_PARAMETRES WHERE ID = 1")).toLongLong() > 0;
}

void LeaveSettingsStore::insertParameters(const LeaveSettings& s) {
    atomically(m_c, [&] {
        run(m_c, QStringLiteral("INSERT INTO CONGES_PARAMETRES (ID, JOURS_PAR_MOIS, MOIS_DEBUT) VALUES (1, :J, :M)"),
            {{QStringLiteral("J"), s.daysPerMonth}, {QStringLiteral("M"), s.firstMonth}});
    });
}

void LeaveSettingsStore::updateParameters(const LeaveSettings& s) {
    atomically(m_c, [&] {
        run(m_c, QStringLiteral("UPDATE CONGES_PARAMETRES SET JOURS_PAR_MOIS = :J, MOIS_DEBUT = :M WHERE ID = 1"),
            {{QStringLiteral("J"), s.daysPerMonth}, {QStringLiteral("M"), s.firstMonth}});
    });
}

void LeaveSettingsStore::insertNature(const QString& code) {
    atomically(m_c, [&] { run(m_c, QStringLiteral("INSERT INTO CONGES_NATURES (CODE_NA) VALUES (:C)"), {{QStringLiteral("C"), code}}); });
}

void LeaveSettingsStore::deleteNature(const QString& code) {
    atomically(m_c, [&] { run(m_c, QStringLiteral("DELETE FROM CONGES_NATURES WHERE CODE_NA = :C"), {{QStringLiteral("C"), code}}); });
}

void LeaveSettingsStore::insertOpening(const OpeningBalance& o) {
    atomically(m_c, [&] {
        // Year 0 is stored as SQL NULL, the "first period counted" case.
        run(m_c, QStringLiteral("INSERT INTO CONGES_SOLDES (MATRICULE_SA, SOLDE_INITIAL, ANNEE_DEBUT) VALUES (:M, :S, :A)"),
            {{QStringLiteral("M"), o.matricule}, {QStringLiteral("S"), o.days},
             {QStringLiteral("A"), o.periodYear ? QVariant(o.periodYear) : QVariant()}});
    });
}

void LeaveSettingsStore::updateOpening(const OpeningBalance& o) {
    atomically(m_c, [&] {
        run(m_c, QStringLiteral("UPDATE CONGES_SOLDES SET SOLDE_INITIAL = :S, ANNEE_DEBUT = :A WHERE MATRICULE_SA = :M"),
            {{QStringLiteral("M"), o.matricule}, {QStringLiteral("S"), o.days},
             {QStringLiteral("A"), o.periodYear ? QVariant(o.periodYear) : QVariant()}});
    });
}

void LeaveSettingsStore::deleteOpening(const QString& matricule) {
    atomically(m_c, [&] {
        run(m_c, QStringLiteral("DELETE FROM CONGES_SOLDES WHERE MATRICULE_SA = :M"), {{QStringLiteral("M"), matricule}});
    });
}

void LeaveSettingsStore::save(const LeaveSettings& s) {
    if (const auto problem = s.problem()) throw AppError(*problem);
    try {
        atomically(m_c, [&] {
            // Writes the single parameters row: an update when ID 1 exists, else an insert.
            if (hasParameters()) updateParameters(s);
            else insertParameters(s);
            // Reading back inside the transaction gives the natures as now stored, so only the
            // difference is written: unchecked codes are deleted and new ones inserted, compared
            // without letter case.
            const LeaveSettings stored = read();
            for (const QString& code : stored.natures)
                if (!s.counts(code)) deleteNature(code);
            for (const QString& code : s.natures)
                if (!stored.counts(code)) insertNature(code);
        });
    } catch (const AppError& e) {
        throw failed(QStringLiteral("des paramètres de congé"), e);
    }
}

void LeaveSettingsStore::saveOpening(const OpeningBalance& o) {
    if (const auto problem = o.problem()) throw AppError(*problem);
    try {
        atomically(m_c, [&] {
            const bool stored = opening(o.matricule).has_value();
            // A zero balance without a year carries nothing, so its row is removed rather than
            // stored; with no row either, nothing is written.
            if (o.days == 0 && o.periodYear == 0) {
                if (stored) deleteOpening(o.matricule);
            } else if (stored) {
                updateOpening(o);
            } else {
                insertOpening(o);
            }
        });
    } catch (const AppError& e) {
        throw failed(QStringLiteral("du solde initial de %1").arg(o.matricule), e);
    }
}
