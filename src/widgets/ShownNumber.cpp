/*
 * Keeps the stored number and its shown text together. touch and forget clear both, so untouched
 * returns a number only until the box is edited.
 */
#include "widgets/ShownNumber.h"

void ShownNumber::show(double stored, const QString& text) {
    m_stored = stored;
    m_text = text;
}

void ShownNumber::touch() { forget(); }

void ShownNumber::forget() {
    m_stored.reset();
    m_text.clear();
}

std::optional<double> ShownNumber::untouched(const QString& boxText) const {
    if (!m_stored || boxText != m_text) return std::nullopt;
    return m_stored;
}
