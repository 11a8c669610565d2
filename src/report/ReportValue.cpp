/*
 * Converts report values between the variant types a query returns and the text a report prints.
 * The number tests decide which branch text, toNumber and format take. Numbers and dates are
 * printed through the regional helpers. A null, invalid or non-finite value prints as nothing.
 */
#include "report/ReportValue.h"
#include "data/Regional.h"
#include "data/SqlValue.h"
#include <QDateTime>
#include <cmath>

namespace ReportValue {

// Bool and character types are not numbers here; toNumber accepts Bool separately, as 0 or 1.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString && !v.isNull(); }

// Example: " 2,5 " is trimmed and turned into "2.5", which gives 2.5. "1,234.5" becomes "1.234.5",
// which fails to read, so the result is nullopt. Types other than numbers, Bool and non-null text
// give nullopt.
std::optional<double> toNumber(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    if (isNumber(v) || v.typeId() == QMetaType::Bool) return v.toDouble();
    if (!isText(v)) return std::nullopt;
    QString s = v.toString().trimmed();
    bool ok = false;
    const double d = s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

// NaN and infinity print as empty text. A date-time at exactly midnight prints as the date alone,
// with no time part.
QString text(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        return std::isfinite(d) ? SqlValue::shortestNumber(d, Regional::decimalSeparator()) : QString();
    }
    case QMetaType::Int: case QMetaType::LongLong: return QString::number(v.toLongLong());
    case QMetaType::UInt: case QMetaType::ULongLong: return QString::number(v.toULongLong());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case QMetaType::QDate: return Regional::shortDate(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) return QString();
        if (dt.time() == QTime(0, 0)) return Regional::shortDate(dt.date());
        return Regional::shortDate(dt.date()) + QLatin1Char(' ') + Regional::formatDateTime(QStringLiteral("hh:nn:ss"), dt);
    }
    default:
        return v.toString();
    }
}

// Only number and date types are reformatted. A Bool is not a number here, so it and any text come
// back unchanged. A QDate is converted with toDateTime before the pattern is applied. A non-finite
// number becomes null, not text.
QVariant format(const QString& pattern, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant();
    if (isNumber(v)) {
        const double d = v.toDouble();
        return std::isfinite(d) ? QVariant(Regional::formatFloat(pattern, d)) : QVariant();
    }
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return Regional::formatDateTime(pattern, v.toDateTime());
    return v;
}

} // namespace ReportValue
