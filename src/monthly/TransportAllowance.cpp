/*
 * Checks and converts the transport allowance text. failure tests in a fixed order (blank, not a
 * number, zero or below, above kMaximum) and returns the first message that applies. read throws
 * AppError with that message, or parses the text again and returns the number.
 */
#include "monthly/TransportAllowance.h"
#include "text/DecimalText.h"
#include "data/AppError.h"
#include <cmath>
#include <limits>

namespace TransportAllowance {

namespace {
// One too long to be a finite number is not a number at all.
double value(const QString& text) { return DecimalText::parse(text, std::numeric_limits<double>::quiet_NaN()); }
}

std::optional<QString> failure(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Veuillez saisir la valeur du panier transport");
    const double v = value(text);
    if (std::isnan(v)) return QStringLiteral("La valeur du panier transport doit être un nombre");
    if (v <= 0) return QStringLiteral("La valeur du panier transport doit être supérieure à 0");
    // Example: 10000 fails here, and 9999 passes.
    if (v > kMaximum) return QStringLiteral("La valeur du panier transport ne peut pas dépasser %1").arg(kMaximum);
    return std::nullopt;
}

double read(const QString& text) {
    if (const auto problem = failure(text)) throw AppError(*problem);
    return value(text);
}

} // namespace TransportAllowance
