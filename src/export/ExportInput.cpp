/*
 * Validates and reads the export dialog's boxes. firstFailure runs three checks in a fixed order
 * and returns the first failing message. year and allowance convert the texts and throw AppError
 * on anything they cannot read.
 */
#include "export/ExportInput.h"
#include "data/AppError.h"
#include "export/ExportMonths.h"
#include <cmath>
#include <limits>

namespace ExportInput {

QString firstFailure(const QString& yearText, const QString& allowanceText, const ExportMonths& months) {
    struct Check {
        bool failed;
        const char* message;
    };
    // The order decides which message is shown: with both the year and the months missing, only
    // the year message comes back.
    const Check checks[] = {
        {yearText.trimmed().isEmpty(), "Veuillez saisir lannee"},
        {allowanceText.trimmed().isEmpty(), "Veuillez saisir la valeur du panier transport"},
        {months.isEmpty(), "Veuillez selectionner au moins un mois"},
    };
    for (const Check& c : checks)
        if (c.failed) return QString::fromLatin1(c.message);
    return QString();
}

int year(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) throw AppError(QStringLiteral("Veuillez saisir lannee"));
    qint64 value = 0;
    // Digits are added up one by one so that overflow is caught at the digit that causes it:
    // "2147483648" fails on its last digit, which would take the value past int's maximum.
    for (QChar ch : t) {
        if (ch < u'0' || ch > u'9') throw AppError(QStringLiteral("L'année doit s'écrire en chiffres : « %1 »").arg(t));
        value = value * 10 + (ch.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            throw AppError(QStringLiteral("L'année « %1 » est trop longue pour être lue comme un nombre").arg(t));
    }
    return int(value);
}

double allowance(const QString& text) {
    QString t = text.trimmed();
    bool ok = false;
    // Commas become full stops, so "22,5" reads as 22.5. The check below also refuses any infinite
    // or NaN result.
    const double value = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw AppError(QStringLiteral("La valeur du panier transport doit être un nombre : « %1 »").arg(text.trimmed()));
    return value;
}

} // namespace ExportInput
