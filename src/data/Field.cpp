/*
 * Maps declared SQL column types to field types, converts values written into a field to the
 * column's stored form, and reads a dataset's current value back as text, integer, real, boolean
 * or date-time. Field holds only its dataset and a column index: every read goes through the
 * dataset's fieldValue and every write through setFieldValue, so the dataset decides which row or
 * edit buffer is seen. Failed conversions throw AppError with French messages naming the field.
 */
#include "data/Field.h"
#include "data/Dataset.h"
#include "data/AppError.h"
#include "data/Regional.h"
#include "data/SqlValue.h"

// The tests run in order on the trimmed, upper-cased text, so overlapping prefixes resolve as
// intended: "INTEGER" as primary key becomes AutoInc before the plain "INT" test, "FLOAT4" is
// Single before "FLOAT" falls to Float, and "VARCHAR(30)" is String through its CHAR.
FieldType fieldTypeFromDeclared(const QString& declared, bool primaryKey) {
    const QString t = declared.trimmed().toUpper();
    if (t.startsWith(u"INTEGER")) return primaryKey ? FieldType::AutoInc : FieldType::Integer;
    if (t.startsWith(u"INT")) return FieldType::Integer;
    if (t.startsWith(u"TEXT") || t.contains(u"CHAR")) return FieldType::String;
    if (t.startsWith(u"DOUBLE") || t.startsWith(u"REAL")) return FieldType::Float;
    if (t.startsWith(u"FLOAT4") || t.startsWith(u"SINGLE")) return FieldType::Single;
    if (t.startsWith(u"FLOAT")) return FieldType::Float;
    if (t.startsWith(u"DATETIME") || t.startsWith(u"DATE")) return FieldType::DateTime;
    if (t.startsWith(u"BOOL")) return FieldType::Boolean;
    return FieldType::Unknown;
}

static bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A null in gives a null out for every type; only Unknown passes a value through unchanged.
QVariant toStoredValue(FieldType type, const QString& fieldName, const QVariant& v) {
    if (isNullValue(v)) return QVariant();
    auto fail = [&] {
        throw AppError(QStringLiteral("Valeur « %1 » incorrecte pour le champ %2").arg(v.toString(), fieldName));
    };
    switch (type) {
    case FieldType::String: {
        // A double written to a text column takes its shortest form with the regional separator,
        // not QVariant's own text.
        QString s = v.typeId() == QMetaType::Double ? SqlValue::shortestNumber(v.toDouble(), Regional::decimalSeparator())
                                                    : v.toString();
        if (s.size() > 255)
            throw AppError(QStringLiteral("Le texte du champ %1 dépasse 255 caractères").arg(fieldName));
        return s;
    }
    case FieldType::Integer: case FieldType::AutoInc: {
        if (v.typeId() == QMetaType::QString) {
            // Blank text in a number column stores null rather than failing, while text such as
            // "12a" fails.
            if (v.toString().trimmed().isEmpty()) return QVariant();
            bool ok = false;
            qlonglong n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) fail();
            return n;
        }
        bool ok = false;
        qlonglong n = v.toLongLong(&ok);
        if (!ok) fail();
        return n;
    }
    case FieldType::Float: case FieldType::Single: {
        double d;
        bool ok = false;
        if (v.typeId() == QMetaType::QString) {
            QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            // The regional separator is swapped for a dot before parsing, so "3,5" under a comma
            // locale gives 3.5.
            d = s.replace(Regional::decimalSeparator(), QLatin1Char('.')).toDouble(&ok);
        } else {
            d = v.toDouble(&ok);
        }
        if (!ok) fail();
        // Rounding through float keeps single precision only, so 0.1 is stored as
        // 0.100000001490116...
        if (type == FieldType::Single) d = double(float(d));
        return d;
    }
    case FieldType::DateTime: {
        QDateTime dt = SqlValue::toDateTime(v);
        if (!dt.isValid()) fail();
        return SqlValue::dateTimeText(dt);
    }
    case FieldType::Boolean: {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"1") return qlonglong(1);
            // Blank text counts as false; any other word fails, and fail() throws, so control
            // never reaches the final return.
            if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s == u"0" || s.isEmpty()) return qlonglong(0);
            fail();
        }
        return qlonglong(v.toBool() ? 1 : 0);
    }
    case FieldType::Unknown: break;
    }
    return v;
}

const QString& Field::fieldName() const { return m_ds->m_fields[m_index].name; }
FieldType Field::type() const { return m_ds->m_fields[m_index].type; }
QVariant Field::value() const { return m_ds->fieldValue(m_index); }
bool Field::isNull() const { return isNullValue(value()); }

QString Field::asString() const {
    const QVariant v = value();
    if (isNullValue(v)) return QString();
    switch (type()) {
    case FieldType::Boolean: return v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::DateTime: {
        QDateTime dt = SqlValue::toDateTime(v);
        if (!dt.isValid()) return v.toString();
        QString s = Regional::locale().toString(dt.date(), QLocale::ShortFormat);
        // Midnight is taken as a date alone: the time is written only when it is not 00:00:00.
        if (dt.time() != QTime(0, 0)) s += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    default: break;
    }
    if (v.typeId() == QMetaType::Double) return SqlValue::shortestNumber(v.toDouble(), Regional::decimalSeparator());
    return v.toString();
}

qint64 Field::asInteger() const {
    const QVariant v = value();
    if (isNullValue(v)) return 0;
    // A real is cut toward zero, so 2.9 reads as 2 and -2.9 as -2.
    if (v.typeId() == QMetaType::Double) return qint64(v.toDouble());
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (!ok) throw AppError(QStringLiteral("« %1 » n'est pas un entier valide (champ %2)").arg(v.toString(), fieldName()));
    return n;
}

double Field::asFloat() const {
    const QVariant v = value();
    if (isNullValue(v)) return 0.0;
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok) throw AppError(QStringLiteral("« %1 » n'est pas un nombre valide (champ %2)").arg(v.toString(), fieldName()));
    return d;
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (isNullValue(v)) return false;
    // Text counts as true only for "true" in any case or "1"; any other text is false, never an
    // error.
    if (v.typeId() == QMetaType::QString) return v.toString().compare(u"true", Qt::CaseInsensitive) == 0 || v.toString() == u"1";
    return v.toDouble() != 0.0;
}

QDateTime Field::asDateTime() const { return SqlValue::toDateTime(value()); }

void Field::setValue(const QVariant& v) const { m_ds->setFieldValue(m_index, v); }
