/*
 * Checks, stores and formats an absence nature's threshold, and maps its stored unit text; each
 * function works only from the values passed in.
 */
#include "reference/NatureAbsRules.h"
#include "data/Regional.h"
#include "text/DecimalText.h"

namespace NatureAbsRules {

QString thresholdError(bool retirePanier, const QString& text) {
    if (!retirePanier) return {};
    if (text.trimmed().isEmpty()) return QStringLiteral("Veuillez saisir la valeur seuil pour le PANIER TRANSPORT");
    if (DecimalText::parse(text, -1) <= 0) return QStringLiteral("La valeur seuil doit être supérieure à 0 (exemple: 0,5)");
    return {};
}

double thresholdToStore(bool retirePanier, const QString& text) {
    // The box text is ignored whenever retirePanier is false, so a leftover value is never saved.
    if (!retirePanier || text.trimmed().isEmpty()) return 0;
    return DecimalText::parse(text, 0);
}

QString thresholdOnExit(const QString& text) {
    QString t = text.trimmed();
    // "1," becomes "1,0", parses as 1 and is then formatted. "0," becomes "0,0", parses as 0 and
    // is returned as typed.
    if (t.endsWith(QLatin1Char(',')) || t.endsWith(QLatin1Char('.'))) t += QLatin1Char('0');
    const double value = DecimalText::parse(t, 0);
    return value > 0 ? Regional::formatFloat(QStringLiteral("0.##"), value) : t;
}

QString thresholdForDisplay(double stored) { return Regional::formatFloat(QStringLiteral("0.##"), stored); }

QString unitOf(const QString& stored) {
    // The database compares text ignoring case, so "heures" is read as hours elsewhere too.
    return stored.compare(QLatin1String("Heures"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Heures") : QStringLiteral("Jours");
}

} // namespace NatureAbsRules
