#pragma once
#include <QString>
#include <optional>

// The transport allowance ("panier transport") a statement or an export is asked for:
// one rule for the dialogs and every command. A number (comma or full stop), above 0 and
// at most kMaximum, which keeps every printed figure a plain number.
namespace TransportAllowance {

constexpr double kMaximum = 9999;

// The first thing wrong with the text, in the words of the statement dialog; none when it reads.
std::optional<QString> failure(const QString& text);
// The value of a text that passes; throws AppError with the failure otherwise.
double read(const QString& text);

} // namespace TransportAllowance
