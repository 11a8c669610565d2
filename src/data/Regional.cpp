/*
 * Turns the user's locale into separators and into display text for dates and numbers, written in
 * the program's own pattern notation. Every function reads locale(), which prefers the override
 * over the system locale and replaces a C locale with French for France. formatDateTime walks a
 * pattern in runs of one letter. formatFloat rounds on the value's shortest decimal digits rather
 * than on the binary double, then applies the pattern's digit counts and grouping.
 */
#include "data/Regional.h"
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace {
std::optional<QLocale>& overrideSlot() {
    // Empty until setLocaleOverride; it is a function-local static, so it exists before its first
    // use.
    static std::optional<QLocale> slot;
    return slot;
}
}

namespace Regional {

QLocale locale() {
    const QLocale chosen = overrideSlot() ? *overrideSlot() : QLocale::system();
    // A C locale, whether it comes from the system or from the override, becomes French for
    // France.
    if (chosen.language() == QLocale::C) return QLocale(QLocale::French, QLocale::France);
    return chosen;
}

QChar decimalSeparator() {
    const QString s = locale().decimalPoint();
    // A locale with no decimal point text falls back to a comma.
    return s.isEmpty() ? QLatin1Char(',') : s.at(0);
}

QChar thousandSeparator() {
    const QString s = locale().groupSeparator();
    return s.isEmpty() ? QChar(0x202F) : s.at(0);
}

void setLocaleOverride(const QLocale& l) { overrideSlot() = l; }

void clearLocaleOverride() { overrideSlot().reset(); }

std::optional<QLocale> localeOverride() { return overrideSlot(); }

static QChar dateSeparator() {
    // The separator of the regional short date ("dd/MM/yyyy" -> '/').
    const QString f = locale().dateFormat(QLocale::ShortFormat);
    // This takes the first character of the short format that is not a letter: "dd.MM.yy" gives
    // '.', and a format made only of letters gives '/'.
    for (QChar c : f)
        if (!c.isLetter()) return c;
    return QLatin1Char('/');
}

QString formatDateTime(const QString& pattern, const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    const QLocale loc = locale();
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    bool lastWasHour = false;
    const int n = int(pattern.size());
    // Each step takes a run of one letter, ignoring case, so "MM" and "mm" read alike; this lets a
    // Qt pattern from shortDateFormat work here too.
    for (int i = 0; i < n;) {
        const QChar c = pattern[i].toLower();
        int run = 1;
        while (i + run < n && pattern[i + run].toLower() == c) ++run;
        // Quoted text is copied up to the matching quote, or to the end when it is never closed,
        // and the quotes themselves are skipped.
        if (c == u'\'' || c == u'"') {
            const int close = pattern.indexOf(pattern[i], i + 1);
            const int end = close < 0 ? n : close;
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (run == 3) out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
            break;
        case 'm':
            // Only an hour run sets lastWasHour, and ":" or other literal characters leave it set.
            // So in "hh:mm" the "mm" gives minutes, while in "dd/mm" it gives the month.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            } else if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            else if (run == 3) out += loc.standaloneMonthName(d.month(), QLocale::ShortFormat);
            else out += loc.standaloneMonthName(d.month(), QLocale::LongFormat);
            lastWasHour = false;
            break;
        case 'y':
            // A run of up to two gives the year's last two digits, zero-padded; a run of three or
            // more gives at least four digits.
            out += run <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                            : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            lastWasHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(t.hour()) : QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'));
            lastWasHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            lastWasHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(t.second()) : QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
            lastWasHour = false;
            break;
        case '/':
            // Each "/" becomes the regional date separator, not a slash.
            for (int k = 0; k < run; ++k) out += dateSeparator();
            break;
        default:
            // Any other character, ":" included, is copied as it stands.
            out += pattern.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

QString shortDateFormat() {
    // The regional short date with the year written in full (Qt's short formats use two digits).
    QString f = locale().dateFormat(QLocale::ShortFormat);
    // "dd/MM/yy" becomes "dd/MM/yyyy"; a format that already holds "yyyy" is left as it is.
    if (!f.contains(QStringLiteral("yyyy"))) f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

QString shortDate(const QDate& d) { return formatDateTime(shortDateFormat(), QDateTime(d, QTime(0, 0))); }

qint64 roundHalfEven(double v) {
    // NaN and infinities give 0.
    if (!std::isfinite(v)) return 0;
    // Values at or beyond these bounds would overflow the conversion to qint64, so they clamp to
    // its extremes.
    constexpr double limit = 9.2e18;   // inside qint64
    if (v >= limit) return std::numeric_limits<qint64>::max();
    if (v <= -limit) return std::numeric_limits<qint64>::min();
    // Negative halves work through floor too: -2.5 has floor -3 and diff 0.5, and since -3 is odd
    // the result is -2.
    const double f = std::floor(v);
    const double diff = v - f;
    const qint64 whole = qint64(f);
    if (diff > 0.5) return whole + 1;
    if (diff < 0.5) return whole;
    // For a negative odd whole, whole % 2 is -1, which also counts as not even.
    return whole % 2 == 0 ? whole : whole + 1;
}

namespace {

// The value's shortest decimal form without exponent ("1.005", "1200", "0.125"): the
// number as the user typed or stored it, not the binary neighbour 1.00499999...
std::string shortestDecimal(double magnitude) {
    char buf[512];
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // in fixed notation. The largest doubles need about 309 integer digits, which fit in the
    // buffer.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

// Rounds the decimal digits to `decimals` places, half away from zero, the way the
// display patterns round. Returns the integer digits and exactly `decimals` fraction digits.
std::pair<std::string, std::string> roundDecimal(const std::string& text, int decimals) {
    const size_t dot = text.find('.');
    std::string ip = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Only the first dropped digit decides: "1.2449" to one place gives "1.2".
    const bool roundUp = int(fp.size()) > decimals && fp[size_t(decimals)] >= '5';
    fp.resize(size_t(decimals), '0');
    // The carry runs over the integer and fraction digits together. Example: "9.995" to two places
    // turns "999" into "000", then a leading "1" is added, giving "10" and "00".
    if (roundUp) {
        std::string all = ip + fp;
        int i = int(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[size_t(i)] == '9') {
                all[size_t(i)] = '0';
            } else {
                ++all[size_t(i)];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
        // The fraction keeps exactly `decimals` digits, so any extra carry digit joins the integer
        // part.
        ip = all.substr(0, all.size() - fp.size());
        fp = all.substr(all.size() - fp.size());
    }
    return {ip, fp};
}

} // namespace

QString formatFloat(const QString& pattern, double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const int dot = pattern.indexOf(u'.');
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    // Example: "0.0#" asks for one or two fraction digits, and "#,##0" for at least one integer
    // digit with grouping.
    const int minFrac = int(fracPart.count(u'0'));
    const int maxFrac = int(fracPart.count(u'0') + fracPart.count(u'#'));
    const int minInt = int(intPart.count(u'0'));
    const bool grouping = intPart.contains(u',');

    const auto [intDigits, fracDigits] = roundDecimal(shortestDecimal(std::fabs(value)), maxFrac);
    QString ip = QString::fromStdString(intDigits);
    QString fp = QString::fromStdString(fracDigits);
    // A value that rounds to zero is written without a sign.
    const bool negative = value < 0 && (intDigits + fracDigits).find_first_not_of('0') != std::string::npos;
    while (fp.size() > minFrac && fp.endsWith(u'0')) fp.chop(1);
    // Integer digits: at least minInt (a "#" only pattern writes nothing for zero).
    while (ip.size() > 1 && ip.startsWith(u'0')) ip.remove(0, 1);
    if (ip == u"0" && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(u'0');
    // A separator goes before each digit whose count of remaining digits is a multiple of three:
    // "1234567" becomes 1, 234 and 567 joined by the regional separator.
    if (grouping && ip.size() > 3) {
        QString g;
        const int len = int(ip.size());
        for (int i = 0; i < len; ++i) {
            if (i > 0 && (len - i) % 3 == 0) g += thousandSeparator();
            g += ip[i];
        }
        ip = g;
    }
    QString out = ip;
    // The separator is added only when fraction digits remain: with "0.##", 2.5 gives "2,5" and
    // 3.0 gives "3".
    if (!fp.isEmpty()) out += decimalSeparator() + fp;
    if (negative) out.prepend(u'-');
    return out;
}

} // namespace Regional
