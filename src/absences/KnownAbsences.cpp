/*
 * Speeds up an import by keeping rule data in memory. The duplicate flag of every nature is read
 * at construction. The matricules absent on a given day, and the holders of a given code, are each
 * read once, on first use, and then kept. surelyPasses returns true only when these sets show that
 * every rule passes; any case it cannot settle from them returns false. written adds a newly
 * stored absence to the sets already read, so later rows see it.
 */
#include "absences/KnownAbsences.h"
#include "absences/AbsenceKeys.h"
#include "data/KeyForms.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include <QDateTime>

// Keys compare as SqlValue::compareText does, so codes and matricules the program treats as equal
// share one map entry.
bool KnownAbsences::ProgramOrder::operator()(const QString& a, const QString& b) const { return SqlValue::compareText(a, b) < 0; }

KnownAbsences::KnownAbsences(Connection& c, const AbsenceKeys& keys) : m_conn(c), m_keys(keys) {
    SqlQuery q(c, QStringLiteral("SELECT CODE_NA, DUPLICATE FROM NATURE_ABS WHERE CODE_NA IS NOT NULL"));
    while (q.next()) {
        // Natures equal as the program compares them: held once if any of them is.
        const bool duplicate = q.intValue(1) != 0;
        // When several stored codes compare equal, they merge into one entry that allows
        // duplicates only if all of them do.
        const auto [it, added] = m_duplicate.emplace(q.textValue(0), duplicate);
        if (!added) it->second = it->second && duplicate;
    }
}

KnownAbsences::Matricules& KnownAbsences::absentOn(const QDate& date) {
    const auto found = m_days.find(date);
    if (found != m_days.end()) return found->second;
    Matricules& absent = m_days[date];
    // A half-open range from that midnight to the next one catches a stored date at any time of
    // day.
    SqlQuery q(m_conn, QStringLiteral("SELECT MATRICULE_SA FROM ABSSENCES WHERE [DATE] >= :DayFrom AND [DATE] < :DayTo "
                                      "AND MATRICULE_SA IS NOT NULL"));
    q.bind(QStringLiteral("DayFrom"), QDateTime(date, QTime(0, 0)));
    q.bind(QStringLiteral("DayTo"), QDateTime(date.addDays(1), QTime(0, 0)));
    while (q.next()) absent.insert(q.textValue(0));
    return absent;
}

KnownAbsences::Matricules& KnownAbsences::holding(const QString& code) {
    const auto found = m_heldOnce.find(code);
    if (found != m_heldOnce.end()) return found->second;
    Matricules& holders = m_heldOnce[code];
    // plainEquals ignores the cached key forms, so each code is queried as given.
    const KeyCondition which = KeyForms::plainEquals(QStringLiteral("CODE_NA"), QStringLiteral("CodeNA"), code);
    SqlQuery q(m_conn, QStringLiteral("SELECT DISTINCT MATRICULE_SA FROM ABSSENCES WHERE MATRICULE_SA IS NOT NULL AND ") + which.sql);
    q.bindAll(which.params);
    while (q.next()) holders.insert(q.textValue(0));
    return holders;
}

bool KnownAbsences::surelyPasses(const QString& matricule, const QString& code, const QDate& date) {
    if (!date.isValid() || !m_keys.employees.holds(matricule)) return false;
    const auto nature = m_duplicate.find(code);
    if (nature == m_duplicate.end()) return false;
    if (absentOn(date).count(matricule)) return false;
    // A nature that allows duplicates passes without reading its holders at all.
    return nature->second || !holding(code).count(matricule);
}

void KnownAbsences::written(const QString& matricule, const QString& code, const QDate& date) {
    // Only what was read already: a day or nature read later reads the row itself.
    if (const auto day = m_days.find(date); day != m_days.end()) day->second.insert(matricule);
    if (const auto holders = m_heldOnce.find(code); holders != m_heldOnce.end()) holders->second.insert(matricule);
}
