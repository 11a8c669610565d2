/*
 * The rules are checked with one database read per rule, in a fixed order, so the first rule that
 * fails is the one reported. The two counting queries look up the absentee's matricule through the
 * AbsenceKeys forms when they are given. For a modification, both queries leave out the row stored
 * under the old matricule and date, so the absence being changed never counts against itself. The
 * message builders are static so that AbsenceStore can reuse the same words when the database
 * itself refuses a write.
 */
#include "absences/AbsenceRules.h"
#include "absences/AbsenceKeys.h"
#include "absences/AbsenceLookup.h"
#include "data/Regional.h"
#include "data/SqlQuery.h"

QString AbsenceRules::unknownEmployeeMessage() { return QStringLiteral("Matricule non trouvé ! Veuillez vérifier."); }

QString AbsenceRules::sameDayMessage(const QDate& date, const QString& matricule, const QString& existingCode) {
    return QStringList{QStringLiteral("❌ Erreur: Ce salarié a déjà une absence enregistrée à cette date !"),
                       QStringLiteral("📅 Date: ") + Regional::shortDate(date),
                       QStringLiteral("👤 Matricule: ") + matricule,
                       QStringLiteral("📋 Code absence existant: ") + existingCode,
                       QString(),
                       QStringLiteral("⚠️ Un salarié ne peut avoir qu'une seule absence par jour.")}
        .join(QLatin1Char('\n'));
}

QString AbsenceRules::heldOnceMessage(const QString& code) {
    return QStringLiteral("❌ Erreur: Ce type d'absence (\"") + code
           + QStringLiteral("\") ne permet pas la duplication.\nLe salarié a déjà une absence de ce type.");
}

QString AbsenceRules::entryRefusal(const QString& matricule, const QString& code, const std::optional<double>& amount) {
    // The order decides which single message a clerk sees: a missing matricule first, then the
    // code, then the amount, then its sign.
    if (matricule.trimmed().isEmpty()) return QStringLiteral("Le matricule est obligatoire");
    if (code.trimmed().isEmpty()) return QStringLiteral("Le code nature absence est obligatoire");
    if (!amount) return QStringLiteral("Le nombre de jours/heures d'absence est obligatoire");
    // Written as a negation, so a NaN amount is refused along with 0 and negatives: 0.5 passes,
    // while 0 and -1 are refused.
    if (!(*amount > 0)) return QStringLiteral("La valeur doit être supérieure à 0 (exemple: 0,5 pour une demi-journée)");
    return {};
}

// Each look-up may throw AppError, which leaves the verdict unfinished rather than passed.
AbsenceRules::Verdict AbsenceRules::check(const Absence& a) const {
    const AbsenceLookup lookup(m_conn, m_keys);
    // An absence whose employee does not exist would never be listed nor counted.
    if (!lookup.employee(a.matricule)) return {Refusal::UnknownEmployee, unknownEmployeeMessage()};
    const auto nature = lookup.nature(a.code);
    if (!nature) return {Refusal::UnknownNature, QStringLiteral("❌ Code Nature Absence non trouvé")};
    // The same-day rule is checked before the held-once rule, so an absence breaking both is
    // reported as SameDay.
    if (const auto existing = codeOnSameDay(a))
        return {Refusal::SameDay, sameDayMessage(a.date, a.matricule, *existing)};
    // A modification into the nature counts as an addition would: the absence itself aside.
    if (!nature->duplicate && countOfNature(a) > 0) return {Refusal::NatureHeldOnce, heldOnceMessage(a.code)};
    return {};
}

KeyCondition AbsenceRules::absentee(const QString& matricule) const {
    return KeyForms::equals(m_keys ? &m_keys->absentees : nullptr, QStringLiteral("MATRICULE_SA"), QStringLiteral("Matricule"),
                            matricule);
}

std::optional<QString> AbsenceRules::codeOnSameDay(const Absence& a) const {
    // MIN names the group's code on every engine (they compare equal within it).
    const KeyCondition who = absentee(a.matricule);
    // Grouping by code under FRENCH_NOCASE, ordered the same way, means the first row names the
    // lowest code the employee holds that day. The NB column of that group is what decides whether
    // there is a clash.
    QString sql = QStringLiteral("SELECT COUNT(*) AS NB, MIN(CODE_NA) AS CODE_NA FROM ABSSENCES WHERE ") + who.sql
                  + QStringLiteral(" AND [DATE] = :DateAbs");
    // Leaves out the absence being modified, matched by its old matricule (ignoring case) and its
    // exact stored date.
    if (a.modifying) sql += QStringLiteral(" AND NOT (MATRICULE_SA = :OldMatricule COLLATE FRENCH_NOCASE AND [DATE] = :OldDate)");
    sql += QStringLiteral(" GROUP BY CODE_NA COLLATE FRENCH_NOCASE ORDER BY CODE_NA COLLATE FRENCH_NOCASE");
    SqlQuery q(m_conn, sql);
    q.bindAll(who.params);
    // The day is bound as midnight, the same time AbsenceStore writes, so equality matches the
    // stored value.
    q.bind(QStringLiteral("DateAbs"), QDateTime(a.date, QTime(0, 0)));
    if (a.modifying) {
        q.bind(QStringLiteral("OldMatricule"), a.oldMatricule);
        q.bind(QStringLiteral("OldDate"), a.oldDate);
    }
    // With no matching absence, GROUP BY returns no row at all, so both no row and a count below 1
    // mean there is no clash.
    if (!q.next() || q.intValue(0) < 1) return std::nullopt;
    return q.textValue(1);
}

int AbsenceRules::countOfNature(const Absence& a) const {
    const KeyCondition who = absentee(a.matricule);
    QString sql = QStringLiteral("SELECT COUNT(*) AS NB FROM ABSSENCES WHERE ") + who.sql
                  + QStringLiteral(" AND CODE_NA = :CodeNA COLLATE FRENCH_NOCASE");
    // Same exclusion as in codeOnSameDay; without it, modifying an absence within a held-once
    // nature would always be refused.
    if (a.modifying) sql += QStringLiteral(" AND NOT (MATRICULE_SA = :OldMatricule COLLATE FRENCH_NOCASE AND [DATE] = :OldDate)");
    SqlQuery q(m_conn, sql);
    q.bindAll(who.params);
    q.bind(QStringLiteral("CodeNA"), a.code);
    if (a.modifying) {
        q.bind(QStringLiteral("OldMatricule"), a.oldMatricule);
        q.bind(QStringLiteral("OldDate"), a.oldDate);
    }
    // COUNT without GROUP BY always yields a row; the 0 fallback only covers a query that returns
    // nothing.
    return q.next() ? int(q.intValue(0)) : 0;
}
