/*
 * Parses, filters, checks, loads and stores the two working-hours values. check reads both texts
 * with parseHours before testing their signs. read and write both go through findRow, which opens
 * the dataset when needed and moves to the ID 1 row. write cancels a pending edit or insert on any
 * exception before rethrowing it.
 */
#include "core/WorkingHours.h"
#include "data/Dataset.h"
#include "data/Regional.h"
#include <QRegularExpression>

namespace WorkingHours {

std::optional<double> parseHours(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // This accepts an optional sign with digits, an optional point and fraction, or a point
    // followed by digits. So "5." and ".5" pass, "" and "." fail, and "1,2.3" becomes "1.2.3" and
    // fails.
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    if (!decimal.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    // Trimming is needed because the pattern allows blanks around the number.
    const double v = t.trimmed().toDouble(&ok);   // QString::toDouble always reads the full stop
    if (!ok) return std::nullopt;
    return v;
}

bool acceptsCharacter(const QString& text, QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
    // The whole current text is tested, so typing a comma over a selected comma is still refused.
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) return !text.contains(c);
    return false;
}

Check check(const QString& monthlyText, const QString& yearlyText) {
    Check c;
    const auto monthly = parseHours(monthlyText);
    if (!monthly) {
        c.field = Check::Monthly;
        c.message = QStringLiteral("Veuillez entrer un nombre valide pour les heures mensuelles (ex: 173,33 ou 173.33)");
        return c;
    }
    // Both texts are parsed before either sign is tested: monthly "0" with yearly "x" reports the
    // yearly parse message, not the zero.
    const auto yearly = parseHours(yearlyText);
    if (!yearly) {
        c.field = Check::Yearly;
        c.message = QStringLiteral("Veuillez entrer un nombre valide pour les heures annuelles (ex: 2080,00 ou 2080.00)");
        return c;
    }
    // Zero and negatives such as "-1" parse but stop here.
    if (!(*monthly > 0)) {
        c.field = Check::Monthly;
        c.message = QStringLiteral("Les heures mensuelles doivent être supérieures à 0");
        return c;
    }
    if (!(*yearly > 0)) {
        c.field = Check::Yearly;
        c.message = QStringLiteral("Les heures annuelles doivent être supérieures à 0");
        return c;
    }
    // Both values are filled only when every check passes; a failed Check keeps them at 0.
    c.monthly = *monthly;
    c.yearly = *yearly;
    return c;
}

namespace {
bool findRow(Dataset& config) {
    if (!config.active()) config.open();
    // The current row moves to ID 1 when found, which read and write then use.
    return config.locate(QStringLiteral("ID"), 1);
}
}

std::optional<Hours> read(Dataset& config) {
    if (!findRow(config)) return std::nullopt;
    // Both fields come from the row that findRow just made current.
    return Hours{config.fieldByName(QStringLiteral("HeuresMensuelles")).asFloat(),
                 config.fieldByName(QStringLiteral("HeuresAnnuelles")).asFloat()};
}

void write(Dataset& config, const Hours& hours) {
    try {
        if (findRow(config)) {
            config.edit();
        } else {
            config.append();
            // The ID is set so a later findRow locates this new row.
            config.fieldByName(QStringLiteral("ID")).setAsInteger(1);
        }
        config.fieldByName(QStringLiteral("HeuresMensuelles")).setAsFloat(hours.monthly);
        config.fieldByName(QStringLiteral("HeuresAnnuelles")).setAsFloat(hours.yearly);
        config.post();
    } catch (...) {
        // A failure before edit or append leaves no pending change, so cancel is called only in
        // Edit or Insert state; the original exception is rethrown.
        if (config.state() == Dataset::State::Edit || config.state() == Dataset::State::Insert) config.cancel();
        throw;
    }
}

// For example, 173.3333 is shown as "173,33" where the regional separator is a comma.
QString formatHours(double value) { return Regional::formatFloat(QStringLiteral("0.00"), value); }

} // namespace WorkingHours
