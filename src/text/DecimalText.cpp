#include "text/DecimalText.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace DecimalText {

static bool holdsSeparator(const QString& text) {
    return text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.'));
}

KeyVerdict verdict(const QString& currentText, QChar typed) {
    if (typed >= u'0' && typed <= u'9') return KeyVerdict::Insert;
    if (typed == u',' || typed == u'.') return holdsSeparator(currentText) ? KeyVerdict::Refuse : KeyVerdict::InsertComma;
    return KeyVerdict::Refuse;
}

double parse(const QString& text, double fallback) {
    QString t = text.trimmed();
    if (t.isEmpty()) return fallback;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    // A plain decimal number, with the exponent the regional conversion also reads;
    // "inf", "nan" and hexadecimal forms are not numbers here.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch()) return fallback;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : fallback;
}

} // namespace DecimalText
