/*
 * Reads trimmed text as an int, empty when conversion fails.
 */
#include "text/IntegerText.h"

std::optional<int> IntegerText::read(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}
