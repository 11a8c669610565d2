/*
 * Builds the annual-leave messages shown during absence entry from the current balance. status()
 * projects the balance after the typed amount. When an absence is being edited, it adds back the
 * loaded amount, since that amount is already counted. afterSave() speaks only when the stored
 * balance is negative.
 */
#include "leave/LeaveNotice.h"
#include "data/SqlQuery.h"
#include "leave/LeaveLedger.h"
#include "leave/LeaveSettingsStore.h"

namespace LeaveNotice {

namespace {
bool inHours(Connection& c, const QString& code) {
    // Amounts are in hours when any NATURE_ABS row for the code has that unit; an unknown code
    // counts in days.
    return SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM NATURE_ABS WHERE CODE_NA = :C AND UNITE = 'Heures' COLLATE FRENCH_NOCASE"),
                            {{QStringLiteral("C"), code}})
               .toLongLong() > 0;
}
const QString kWarning = QStringLiteral("⚠️ ");
}

QString status(Connection& c, const Typed& typed, const QDate& today) {
    const LeaveSettings settings = LeaveSettingsStore(c).read();
    if (!settings.counts(typed.code)) return {};
    const auto in = LeaveLedger::input(c, settings, typed.matricule, today);
    if (!in) return {};
    const double now = LeaveBalance::current(*in);
    double after = now - LeaveLedger::days(typed.amount, inHours(c, typed.code));
    if (typed.modifying && settings.counts(typed.loadedCode))
        after += LeaveLedger::days(typed.loadedAmount, inHours(c, typed.loadedCode));
    after = LeaveBalance::rounded(after);
    QString text = QStringLiteral("Congé annuel de %1 : solde %2").arg(typed.matricule, LeaveLedger::daysText(now));
    // Both values are rounded to the hundredth, so the second figure appears only when the typed
    // amount changes the balance at that precision.
    if (after != now) text += QStringLiteral(" ; après cette absence : ") + LeaveLedger::daysText(after);
    if (after < 0) text = kWarning + text + QStringLiteral(" (solde négatif)");
    return text;
}

QString afterSave(Connection& c, const QString& matricule, const QString& code, const QDate& today) {
    const LeaveSettings settings = LeaveSettingsStore(c).read();
    if (!settings.counts(code)) return {};
    const auto in = LeaveLedger::input(c, settings, matricule, today);
    if (!in) return {};
    const double now = LeaveBalance::current(*in);
    if (now >= 0) return {};
    return kWarning + QStringLiteral("Le solde de congé annuel de %1 est maintenant de %2.").arg(matricule, LeaveLedger::daysText(now));
}

} // namespace LeaveNotice
