#pragma once
#include <QString>
#include <optional>

// Whole numbers typed into text boxes (a day, a year, a count of children).
namespace IntegerText {

// The trimmed text read as a 32-bit integer; nothing when it is empty, is not wholly a
// number or does not fit (a year typed with too many digits).
std::optional<int> read(const QString& text);

} // namespace IntegerText
