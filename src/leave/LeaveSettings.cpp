/*
 * Checks leave settings: whether an absence nature counts as leave, and the first validation error
 * of the parameters or of an opening balance, as a French message.
 */
#include "leave/LeaveSettings.h"
#include "data/SqlValue.h"
#include <cmath>

bool LeaveSettings::counts(const QString& code) const {
    for (const QString& n : natures)
        if (SqlValue::compareText(n, code) == 0) return true;
    return false;
}

std::optional<QString> LeaveSettings::problem() const {
    // isfinite comes first because NaN fails both range comparisons and would otherwise pass.
    if (!std::isfinite(daysPerMonth) || daysPerMonth <= 0 || daysPerMonth > 31)
        return QStringLiteral("Les droits acquis par mois travaillé doivent être compris entre 0 (exclu) et 31 jours");
    if (firstMonth < 1 || firstMonth > 12)
        return QStringLiteral("Le premier mois de la période de référence doit être compris entre 1 et 12");
    return std::nullopt;
}

std::optional<QString> OpeningBalance::problem() const {
    if (matricule.trimmed().isEmpty()) return QStringLiteral("Veuillez choisir un salarié");
    if (!std::isfinite(days) || std::fabs(days) > 9999) return QStringLiteral("Le solde initial doit être compris entre -9999 et 9999 jours");
    // Year 0 stands for the first period counted and skips the range check.
    if (periodYear != 0 && (periodYear < 1900 || periodYear > 9999))
        return QStringLiteral("L'année de la période du solde initial doit être comprise entre 1900 et 9999");
    return std::nullopt;
}
