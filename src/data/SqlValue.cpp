/*
 * Converts between stored text and values. Date-times are written as fixed-width text and read
 * back by parseParts, which parseDateTime and toDateTime build on. val reads the number a text
 * starts with, and shortestNumber writes a double back out. compareText orders text through a
 * letters-digits-blanks shortcut or a per-thread collator, and compareUtf8 and compareValues rest
 * on it. like matches the % and _ patterns without regard to case.
 */
#include "data/SqlValue.h"
#include <QCollator>
#include <QStringView>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace SqlValue {

QString dateTimeText(const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    const QDate d = dt.date();
    // A year outside 1 to 9999 does not fit the four-character field written below, so Qt's own
    // formatting takes over.
    if (d.year() < 1 || d.year() > 9999) return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written digit by digit: every date bound to a statement passes here.
    const QTime t = dt.time();
    char16_t text[19];
    // Writes the last width digits of value from right to left, padding with zeros: value 7, width
    // 2, at 14 puts '7' at 15, then '0' at 14.
    auto put = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10) text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    text[4] = u'-';
    put(5, d.month(), 2);
    text[7] = u'-';
    put(8, d.day(), 2);
    text[10] = u' ';
    put(11, t.hour(), 2);
    text[13] = u':';
    put(14, t.minute(), 2);
    text[16] = u':';
    put(17, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

// A QDate is taken at midnight. Any other type is read as text and parsed again, so text that does
// not parse gives an empty string.
QString dateTimeText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate: return dateTimeText(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: return dateTimeText(v.toDateTime());
    default: return dateTimeText(parseDateTime(v.toString()));
    }
}

// Reads count characters as one decimal number. A missing or non-digit character clears *ok, and
// nothing sets it back, so several calls can share one flag and be checked once.
static int digits(QStringView s, int from, int count, bool* ok) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (i >= s.size() || !s[i].isDigit()) { *ok = false; return 0; }
        v = v * 10 + s[i].digitValue();
    }
    return v;
}

// After the date, a separator of ' ' or 'T' must be followed by at least hours and minutes (16
// characters). Seconds are read only from 19 characters, and milliseconds only from 23 with a '.'
// at 19. Characters beyond these are ignored.
bool parseParts(QStringView s, DateParts* out) {
    s = s.trimmed();
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return false;
    bool ok = true;
    // All three reads run even if one fails; the single check of ok below catches any of them.
    const int y = digits(s, 0, 4, &ok), mo = digits(s, 5, 2, &ok), d = digits(s, 8, 2, &ok);
    DateParts p;
    if (s.size() > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || s.size() < 16) return false;
        p.hour = digits(s, 11, 2, &ok);
        p.minute = digits(s, 14, 2, &ok);
        if (s.size() >= 19) p.second = digits(s, 17, 2, &ok);
        if (s.size() >= 23 && s[19] == u'.') p.msec = digits(s, 20, 3, &ok);
    }
    // QDate yields an invalid date for parts such as month 13, which the next check catches. *out
    // is written only on success.
    if (!ok || !QTime::isValid(p.hour, p.minute, p.second, p.msec)) return false;
    p.date = QDate(y, mo, d);
    if (!p.date.isValid()) return false;
    *out = p;
    return true;
}

QDateTime parseDateTime(const QString& text) {
    DateParts p;
    if (!parseParts(text, &p)) return {};
    return QDateTime(p.date, QTime(p.hour, p.minute, p.second, p.msec));
}

// A null variant gives an invalid date-time instead of parsing empty text.
QDateTime toDateTime(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return v.toDateTime();
    default: return v.isNull() ? QDateTime() : parseDateTime(v.toString());
    }
}

// Reading stops at the first non-ASCII character. It then takes an optional sign, digits and an
// optional '.' with digits, and needs at least one digit or returns 0. An exponent counts only if
// it has digits: " - 1 2.5x" reads as -12.5, "3e" as 3 and "2e3" as 2000.
double val(const QString& text) {
    // Blanks, tabs and line feeds are ignored wherever they stand.
    std::string s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') continue;
        if (c.unicode() > 127) break;
        s.push_back(char(c.unicode()));
    }
    size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    bool any = false;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) { num.push_back(s[i++]); any = true; }
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) { num.push_back(s[i++]); any = true; }
    }
    if (!any) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        bool expDigits = false;
        while (j < s.size() && isdigit(static_cast<unsigned char>(s[j]))) { exp.push_back(s[j++]); expDigits = true; }
        if (expDigits) num += exp;
    }
    return std::strtod(num.c_str(), nullptr);
}

QString shortestNumber(double d, QChar sep) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    // Whole values below 1e15 in magnitude print as integers, so 12.0 gives "12". Others get the
    // shortest form that reads back as the same value, with '.' swapped: 0.5 with ',' gives "0,5".
    if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
    if (sep != u'.') s.replace(QLatin1Char('.'), sep);
    return s;
}

namespace {
// Letters, digits and blanks: ICU's order for these is the plain ASCII order once
// letters are folded, so this shortcut agrees with the collator below.
template <typename Ch>
bool plainAscii(const Ch* s, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        // Going through the unsigned type keeps UTF-8 bytes from 0x80 up from turning negative, so
        // they fail the test and go to the collator.
        const unsigned c = unsigned(std::make_unsigned_t<Ch>(s[i]));
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')) return false;
    }
    return true;
}
template <typename Ch>
int foldedAscii(const Ch* a, qsizetype na, const Ch* b, qsizetype nb) {
    // Capitals move up by 32 to lower case before comparing. When one text is a prefix of the
    // other, the shorter comes first: "ab" < "abC". A blank sorts before digits and digits before
    // letters.
    const qsizetype n = na < nb ? na : nb;
    for (qsizetype i = 0; i < n; ++i) {
        unsigned x = unsigned(std::make_unsigned_t<Ch>(a[i])), y = unsigned(std::make_unsigned_t<Ch>(b[i]));
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}
QCollator& collator() {
    // French order, letter case ignored, accents significant: 'é' = 'É', e < é < f. One
    // a thread: lists are also read apart from the window's thread.
    thread_local QCollator c = [] {
        QCollator col(QLocale(QLocale::French, QLocale::France));
        col.setCaseSensitivity(Qt::CaseInsensitive);
        col.setNumericMode(false);
        col.setIgnorePunctuation(false);
        return col;
    }();
    // Built on each thread's first call and reused there afterwards.
    return c;
}
}

int compareText(QStringView a, QStringView b) {
    if (plainAscii(a.utf16(), a.size()) && plainAscii(b.utf16(), b.size()))
        return foldedAscii(a.utf16(), a.size(), b.utf16(), b.size());
    // The collator's result is narrowed to -1, 0 or 1, as the shortcut returns.
    const int c = collator().compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareText(const QString& a, const QString& b) { return compareText(QStringView(a), QStringView(b)); }

int compareUtf8(const char* a, int na, const char* b, int nb) {
    // The ASCII test runs on the raw bytes. Other texts are decoded and compared through
    // compareText.
    if (plainAscii(a, na) && plainAscii(b, nb)) return foldedAscii(a, na, b, nb);
    return compareText(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
}

static inline QChar fold(QChar c) { return c.toCaseFolded(); }

bool like(QStringView text, QStringView pattern) {
    // Iterative matcher with back-tracking on the last %.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') { starP = p++; starT = t; continue; }
        if (p < pattern.size() && (pattern[p] == u'_' || fold(pattern[p]) == fold(text[t]))) { ++p; ++t; continue; }
        if (starP >= 0) { p = starP + 1; t = ++starT; continue; }
        return false;
    }
    while (p < pattern.size() && pattern[p] == u'%') ++p;
    return p == pattern.size();
}

bool isCanonicalInteger(const QString& s) {
    // Allowing at most 18 digits keeps any accepted text within a 64-bit integer.
    qsizetype i = s.startsWith(u'-') ? 1 : 0;
    const qsizetype digitsCount = s.size() - i;
    if (digitsCount < 1 || digitsCount > 18) return false;
    // A leading '0' is accepted only as the whole text "0", so "07" and "-0" are refused.
    if (s[i] == u'0') return s.size() == 1;
    for (; i < s.size(); ++i)
        if (s[i] < u'0' || s[i] > u'9') return false;
    return true;
}

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    // Bool counts as a number, so true compares as 1.
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default: return false;
    }
}

// Null and invalid values sort first. Two numbers compare as doubles, and any number precedes any
// text, so 5 sorts before "10".
int compareValues(const QVariant& a, const QVariant& b) {
    bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumeric(a) != isNumeric(b)) return isNumeric(a) ? -1 : 1;   // numbers before text, as SQLite
    return compareText(a.toString(), b.toString());
}

} // namespace SqlValue
