#pragma once
#include <QString>
#include <QVariant>
#include <optional>

// How values print in a report. The default form writes a number in its shortest
// decimal form with the regional separator (2.5 -> "2,5", 64 -> "64"), a date in the
// regional short form, null as nothing.
namespace ReportValue {

QString text(const QVariant& value);
// A number with a number pattern ("0.00"), a date with a date pattern ("yyyy.dd.mm");
// text is left as it is, null stays null.
QVariant format(const QString& pattern, const QVariant& value);

bool isNumber(const QVariant& value);
bool isText(const QVariant& value);
// A number, or a text that reads as one (full stop or comma); nothing otherwise.
std::optional<double> toNumber(const QVariant& value);

} // namespace ReportValue
