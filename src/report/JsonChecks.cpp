/*
 * Each reader checks one JSON value's kind and bounds and returns it converted, or throws through
 * fail. A caller can therefore read a whole file as a plain chain of calls that stops at the first
 * bad value, with the message saying where that value was.
 */
#include "report/JsonChecks.h"
#include "data/AppError.h"
#include <cmath>

// The message joins the kind of document, the file's name and the reason. Throwing is how every
// check below reports, so none of them ever returns a value after a failed test.
void JsonChecks::fail(const QString& why) const {
    throw AppError(QStringLiteral("%1 « %2 » est illisible : %3").arg(m_document, m_source, why));
}

QJsonObject JsonChecks::object(const QJsonValue& v, const QString& where) const {
    if (!v.isObject()) fail(QStringLiteral("%1 doit être un objet").arg(where));
    return v.toObject();
}

QJsonArray JsonChecks::list(const QJsonValue& v, const QString& where, qsizetype max) const {
    // Only a missing key reads as undefined; an explicit JSON null is not undefined and still
    // fails as not a list.
    if (v.isUndefined()) return {};
    if (!v.isArray()) fail(QStringLiteral("%1 doit être une liste").arg(where));
    // The count is tested before the array is handed back, so callers never loop over more than
    // max elements.
    if (v.toArray().size() > max) fail(QStringLiteral("%1 a trop d'éléments").arg(where));
    return v.toArray();
}

double JsonChecks::number(const QJsonValue& v, double min, double max, const QString& where) const {
    // isDouble holds for every JSON number, whole ones included. The isfinite test rejects values
    // the two range comparisons would let through, since NaN compares false both ways.
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < min || v.toDouble() > max)
        fail(QStringLiteral("%1 doit être un nombre entre %2 et %3").arg(where).arg(min).arg(max));
    return v.toDouble();
}

bool JsonChecks::flag(const QJsonValue& v, const QString& where) const {
    if (!v.isBool()) fail(QStringLiteral("%1 doit valoir true ou false").arg(where));
    return v.toBool();
}

QString JsonChecks::text(const QJsonValue& v, qsizetype maxLength, const QString& where) const {
    if (!v.isString()) fail(QStringLiteral("%1 doit être un texte").arg(where));
    if (v.toString().size() > maxLength) fail(QStringLiteral("%1 est trop long").arg(where));
    return v.toString();
}

void JsonChecks::checkVersion(const QJsonObject& root, int latest) const {
    const QJsonValue version = root.value(QLatin1String("version"));
    // A whole number of at least 1: 2.0 passes, 2.5 fails because its floor is 2, and 0, negatives
    // and an absent key fail.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
        fail(QStringLiteral("version du format absente ou incorrecte"));
    // Only a value already known to be whole and positive is compared with latest; version 3
    // against latest 2 names both numbers in the message.
    if (version.toDouble() > latest)
        fail(QStringLiteral("version %1 du format, plus récente que celle que ce programme lit (%2)").arg(version.toDouble()).arg(latest));
}
