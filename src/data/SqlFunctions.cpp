#include "data/SqlFunctions.h"
#include "data/AppError.h"
#include "data/FilterExpression.h"
#include "data/Regional.h"
#include "data/SqlValue.h"
#include <QString>
#include <cmath>
#include <sqlite3.h>
#include <cstdio>

namespace SqlFunctions {

int weekday(const QDate& d) { return d.dayOfWeek() % 7 + 1; }   // Qt: Monday 1 .. Sunday 7

QDate dateSerial(qint64 year, qint64 month, qint64 day) {
    // Far beyond any date, and small enough that nothing below overflows.
    constexpr qint64 limit = 100'000'000;
    if (year < -limit || year > limit || month < -limit || month > limit || day < -limit || day > limit) return {};
    // Months carry into years first, then days count from the 1st of that month.
    const qint64 months = year * 12 + (month - 1);
    const qint64 y = months >= 0 ? months / 12 : -((11 - months) / 12);
    const int m = int(months - y * 12) + 1;
    const QDate d = QDate(int(y), m, 1).addDays(day - 1);
    // Only dates that the stored form "YYYY-MM-DD" can hold.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) return {};
    return d;
}

namespace {

QString argText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void resultValue(sqlite3_context* ctx, sqlite3_value* v) { sqlite3_result_value(ctx, v); }

constexpr double kFirstDay = -657434;   // 100-01-01 counted from 1899-12-30
constexpr double kLastDay = 2958465;    // 9999-12-31

// A date argument: stored text, or a number of days since 1899-12-30 as Access counts.
bool argDate(sqlite3_value* v, SqlValue::DateParts* out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        // Access's range of dates, 1 January 100 to 31 December 9999; beyond it (and for
        // infinities) there is no date.
        if (!(d >= kFirstDay && d < kLastDay + 1)) return false;
        double days = std::floor(d);
        qint64 ms = qint64(std::llround((d - days) * 86400000.0));
        // A time that rounds to midnight belongs to the next day, not to an hour 24.
        if (ms >= 86400000) {
            days += 1;
            ms = 0;
        }
        out->date = QDate(1899, 12, 30).addDays(qint64(days));
        out->hour = int(ms / 3600000);
        out->minute = int(ms / 60000 % 60);
        out->second = int(ms / 1000 % 60);
        out->msec = int(ms % 1000);
        return out->date.isValid();
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        // Stored dates are ASCII: read them without building a QString when possible.
        char16_t buf[32];
        if (p && n < 32) {
            for (int i = 0; i < n; ++i) buf[i] = char16_t(static_cast<unsigned char>(p[i]));
            return SqlValue::parseParts(QStringView(buf, n), out);
        }
        return SqlValue::parseParts(argText(v), out);
    }
    }
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) { sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return; }
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) { sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return; }
    sqlite3_result_double(ctx, SqlValue::val(argText(argv[0])));
}

void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    SqlValue::DateParts dt;
    if (!argDate(argv[1], &dt)) { sqlite3_result_null(ctx); return; }
    const QString part = argText(argv[0]).toLower();
    const QDate d = dt.date;
    int r;
    if (part == u"w") r = weekday(d);
    else if (part == u"d") r = d.day();
    else if (part == u"m") r = d.month();
    else if (part == u"yyyy") r = d.year();
    else if (part == u"y") r = d.dayOfYear();
    else if (part == u"q") r = (d.month() - 1) / 3 + 1;
    else if (part == u"h") r = dt.hour;
    else if (part == u"n") r = dt.minute;
    else if (part == u"s") r = dt.second;
    else { sqlite3_result_error(ctx, "DATEPART: intervalle inconnu", -1); return; }
    sqlite3_result_int(ctx, r);
}

template <int Which>
void fnDateField(sqlite3_context* ctx, int, sqlite3_value** argv) {
    SqlValue::DateParts dt;
    if (!argDate(argv[0], &dt)) { sqlite3_result_null(ctx); return; }
    const QDate& d = dt.date;
    sqlite3_result_int(ctx, Which == 0 ? d.day() : Which == 1 ? d.month() : d.year());
}

// DATEVALUE: the day of a date as the stored dates begin, "YYYY-MM-DD", so that a stored
// date compares at or after its own day whatever its time.
void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    SqlValue::DateParts dt;
    if (!argDate(argv[0], &dt)) { sqlite3_result_null(ctx); return; }
    // Written directly: the statement asks for a month's bounds once per employee and day.
    int y = 0, m = 0, d = 0;
    dt.date.getDate(&y, &m, &d);
    char day[16];
    const int n = std::snprintf(day, sizeof day, "%04d-%02d-%02d", y, m, d);
    sqlite3_result_text(ctx, day, n, SQLITE_TRANSIENT);
}

// A whole-number argument, its fraction dropped; none beyond the 64-bit range (SQLite
// would clamp it) or for an infinity.
bool argWhole(sqlite3_value* v, qint64* out) {
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER) {
        *out = sqlite3_value_int64(v);
        return true;
    }
    const double d = std::trunc(sqlite3_value_double(v));
    if (!(d > -9.2e18 && d < 9.2e18)) return false;
    *out = qint64(d);
    return true;
}

void fnDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    qint64 a[3];
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL || !argWhole(argv[i], &a[i])) { sqlite3_result_null(ctx); return; }
    QDate d = dateSerial(a[0], a[1], a[2]);
    if (!d.isValid()) { sqlite3_result_null(ctx); return; }
    resultText(ctx, SqlValue::dateTimeText(QDateTime(d, QTime(0, 0))));
}

void fnChoose(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // Access truncates a fractional index; the test is made on the double, which no index
    // can overflow.
    const double i = std::trunc(sqlite3_value_double(argv[0]));
    if (!(i >= 1 && i < argc)) { sqlite3_result_null(ctx); return; }
    resultValue(ctx, argv[int(i)]);
}

bool truthy(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0.0;
    default: {
        const QString t = argText(v).trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
        return SqlValue::val(t) != 0.0;
    }
    }
}

void fnIif(sqlite3_context* ctx, int, sqlite3_value** argv) { resultValue(ctx, truthy(argv[0]) ? argv[1] : argv[2]); }

void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const QChar sep = Regional::decimalSeparator();
    QString out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: out += QString::number(sqlite3_value_int64(argv[i])); break;
        case SQLITE_FLOAT: out += SqlValue::shortestNumber(sqlite3_value_double(argv[i]), sep); break;
        default: out += argText(argv[i]); break;
        }
    }
    resultText(ctx, out);
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // like(pattern, text[, escape]) as SQLite calls it for "text LIKE pattern".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 3) { sqlite3_result_error(ctx, "LIKE ... ESCAPE n'est pas pris en charge", -1); return; }
    const QString pattern = argText(argv[0]), text = argText(argv[1]);
    sqlite3_result_int(ctx, SqlValue::like(text, pattern) ? 1 : 0);
}

int collateFrench(void*, int n1, const void* s1, int n2, const void* s2) {
    return SqlValue::compareUtf8(static_cast<const char*>(s1), n1, static_cast<const char*>(s2), n2);
}

// A value as the datasets hold it: whole number, real, text, bytes or null.
QVariant argVariant(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: return QVariant(argText(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return QVariant();
    }
}

void resultTri(sqlite3_context* ctx, const std::optional<bool>& r) {
    if (r) sqlite3_result_int(ctx, *r ? 1 : 0);
    else sqlite3_result_null(ctx);
}

// The dataset filter's own comparisons, so a filter run by the database keeps their rules.
void fnFilterCmp(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultTri(ctx, FilterExpression::compare(argVariant(argv[0]), argVariant(argv[1]), sqlite3_value_int(argv[2])));
}

void fnFilterLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultTri(ctx, FilterExpression::like(argVariant(argv[0]), argVariant(argv[1])));
}

void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK)
        throw AppError(QStringLiteral("Enregistrement de %1 : %2").arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace

void registerAll(sqlite3* db) {
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    check(db, sqlite3_create_function(db, "Val", 1, det, nullptr, fnVal, nullptr, nullptr), "Val");
    check(db, sqlite3_create_function(db, "DATEPART", 2, det, nullptr, fnDatePart, nullptr, nullptr), "DATEPART");
    check(db, sqlite3_create_function(db, "DATESERIAL", 3, det, nullptr, fnDateSerial, nullptr, nullptr), "DATESERIAL");
    check(db, sqlite3_create_function(db, "DAY", 1, det, nullptr, fnDateField<0>, nullptr, nullptr), "DAY");
    check(db, sqlite3_create_function(db, "MONTH", 1, det, nullptr, fnDateField<1>, nullptr, nullptr), "MONTH");
    check(db, sqlite3_create_function(db, "YEAR", 1, det, nullptr, fnDateField<2>, nullptr, nullptr), "YEAR");
    check(db, sqlite3_create_function(db, "DATEVALUE", 1, det, nullptr, fnDateValue, nullptr, nullptr), "DATEVALUE");
    check(db, sqlite3_create_function(db, "CHOOSE", -1, det, nullptr, fnChoose, nullptr, nullptr), "CHOOSE");
    check(db, sqlite3_create_function(db, "IIF", 3, det, nullptr, fnIif, nullptr, nullptr), "IIF");
    // Depends on the regional decimal separator, so not deterministic.
    check(db, sqlite3_create_function(db, "CONCAT", -1, SQLITE_UTF8, nullptr, fnConcat, nullptr, nullptr), "CONCAT");
    check(db, sqlite3_create_function(db, "like", 2, det, nullptr, fnLike, nullptr, nullptr), "LIKE");
    check(db, sqlite3_create_function(db, "like", 3, det, nullptr, fnLike, nullptr, nullptr), "LIKE");
    check(db, sqlite3_create_function(db, "FILTER_CMP", 3, det, nullptr, fnFilterCmp, nullptr, nullptr), "FILTER_CMP");
    check(db, sqlite3_create_function(db, "FILTER_LIKE", 2, det, nullptr, fnFilterLike, nullptr, nullptr), "FILTER_LIKE");
    check(db, sqlite3_create_collation(db, "FRENCH_NOCASE", SQLITE_UTF8, nullptr, collateFrench), "FRENCH_NOCASE");
}

} // namespace SqlFunctions
