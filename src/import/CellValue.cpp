/*
 * Turns spreadsheet cells, or any QVariant, into the typed values an import needs: text, date,
 * number or yes/no. Each returns either the value or a French message naming the column's header.
 * In all four, a null or blank cell gives an empty result with no message. shown gives the text a
 * cell is displayed as; it is used both in messages and for reading non-text cells as text.
 */
#include "import/CellValue.h"
#include "absences/AbsenceDate.h"
#include "text/DecimalText.h"
#include "import/ColumnMatch.h"
#include "import/XlsxReader.h"
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace CellValue {

namespace {
// Blank text counts as empty, so "  " is a missing value rather than text.
bool isEmpty(const QVariant& cell) { return cell.isNull() || (cell.typeId() == QMetaType::QString && cell.toString().trimmed().isEmpty()); }

// Whole numbers below 1e15 are written without a decimal part (42.0 gives "42"); others keep 15
// significant digits (0.1 gives "0.1").
QString numberText(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}
}

QString shown(const QVariant& cell) {
    switch (cell.typeId()) {
    case QMetaType::Double: return numberText(cell.toDouble());
    case QMetaType::QDate: return cell.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return cell.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case QMetaType::Bool: return cell.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    default: return cell.toString();
    }
}

Text text(const QVariant& cell, const QString& header, int maxLength) {
    if (isEmpty(cell)) return {};
    // A non-text cell becomes its shown text first, so the number 1234.0 is checked as "1234".
    const QString value = cell.typeId() == QMetaType::QString ? cell.toString() : shown(cell);
    // With maxLength 30, a 35-character value gives no value and a message quoting 30 and 35.
    if (value.size() > maxLength)
        return {{}, QStringLiteral("« %1 » dépasse %2 caractères (%3)").arg(header).arg(maxLength).arg(value.size())};
    return {value, {}};
}

Date date(const QVariant& cell, const QString& header) {
    if (isEmpty(cell)) return {};
    if (cell.typeId() == QMetaType::QDate) return {cell.toDate(), {}};
    if (cell.typeId() == QMetaType::QDateTime) return {cell.toDateTime().date(), {}};
    const QString wrong = QStringLiteral("« %1 » : « %2 » n'est pas une date (jj/mm/aaaa)").arg(header, shown(cell));
    double serial = 0;
    bool isSerial = false;
    if (cell.typeId() == QMetaType::Double) {
        serial = cell.toDouble();
        isSerial = true;
    } else {
        const QString t = cell.toString().trimmed();
        // Day, month and year separated by /, . or -, with a two- or four-digit year.
        // AbsenceDate::compose checks them, and its message is passed on.
        static const QRegularExpression french(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
        const QRegularExpressionMatch m = french.match(t);
        if (m.hasMatch()) {
            const AbsenceDate::Composition c = AbsenceDate::compose(m.captured(1), m.captured(2), AbsenceDate::leftYear(m.captured(3)));
            if (!c.accepted()) return {std::nullopt, QStringLiteral("« %1 » : « %2 » : %3").arg(header, t, c.message)};
            return {c.date, {}};
        }
        // Otherwise up to seven digits, with an optional decimal part after a dot or comma, are
        // read as a spreadsheet serial day. "12.05.2024" never gets here because the French
        // pattern matches it first.
        static const QRegularExpression digits(QStringLiteral("^\\d{1,7}([.,]\\d+)?$"));
        if (!digits.match(t).hasMatch()) return {std::nullopt, wrong};
        serial = DecimalText::parse(t, -1);
        isSerial = true;
    }
    // A serial below 1 is refused, as is one the reader turns into neither a date nor a date-time.
    if (isSerial && serial >= 1) {
        const QVariant d = XlsxReader::dateFromSerial(serial, false);
        if (d.typeId() == QMetaType::QDate) return {d.toDate(), {}};
        if (d.typeId() == QMetaType::QDateTime) return {d.toDateTime().date(), {}};
    }
    return {std::nullopt, wrong};
}

Number number(const QVariant& cell, const QString& header) {
    if (isEmpty(cell)) return {};
    if (cell.typeId() == QMetaType::Double) return {cell.toDouble(), {}};
    // NaN as the default marks text that does not parse, since any real number could be a valid
    // result.
    const double v = DecimalText::parse(cell.toString(), std::nan(""));
    if (std::isnan(v)) return {std::nullopt, QStringLiteral("« %1 » : « %2 » n'est pas un nombre").arg(header, shown(cell))};
    return {v, {}};
}

YesNo yesNo(const QVariant& cell, const QString& header) {
    if (isEmpty(cell)) return {};
    if (cell.typeId() == QMetaType::Bool) return {cell.toBool(), {}};
    // Only 0 and 1 are yes/no numbers; 2 falls through as the text "2" and is refused.
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        if (d == 0 || d == 1) return {d == 1, {}};
    }
    // Any other value is matched by its shown text, folded by ColumnMatch, against the yes and no
    // words.
    const QString f = ColumnMatch::folded(shown(cell));
    static const QStringList yes{QStringLiteral("oui"), QStringLiteral("o"), QStringLiteral("vrai"), QStringLiteral("1"),
                                 QStringLiteral("x"), QStringLiteral("yes"), QStringLiteral("true")};
    static const QStringList no{QStringLiteral("non"), QStringLiteral("n"), QStringLiteral("faux"), QStringLiteral("0"),
                                QStringLiteral("no"), QStringLiteral("false")};
    if (yes.contains(f)) return {true, {}};
    if (no.contains(f)) return {false, {}};
    return {std::nullopt, QStringLiteral("« %1 » : « %2 » n'est ni Oui ni Non").arg(header, shown(cell))};
}

} // namespace CellValue
