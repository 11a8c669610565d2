#pragma once
#include <QPushButton>

// A button of the preview's and the designer's bars: its caption carries the mnemonic,
// its tool tip and accessible name say what it does, and Enter never presses it from
// another control.
inline QPushButton* reportToolButton(const QString& text, const QString& name, const QString& accessible, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(accessible);
    b->setAccessibleName(accessible);
    b->setAutoDefault(false);
    return b;
}
