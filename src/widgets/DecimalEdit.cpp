#include "widgets/DecimalEdit.h"
#include "text/DecimalText.h"
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

DecimalEdit::DecimalEdit(QWidget* parent) : QLineEdit(parent) {
    // Typed keys are filtered below; these close the other ways in (paste from a menu,
    // middle-click selection, drops, input methods) to the same shape of text.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]*[,.]?[0-9]*$")), this));
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

double DecimalEdit::value(double fallback) const { return DecimalText::parse(text(), fallback); }

void DecimalEdit::refuse(QKeyEvent* event) {
    event->accept();
    QApplication::beep();
    Q_EMIT keyRefused();
}

namespace {

// Keys that type no character: they keep their usual meaning in the box.
bool isNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Delete: case Qt::Key_Insert: case Qt::Key_Tab: case Qt::Key_Backtab:
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Meta: case Qt::Key_Alt: case Qt::Key_AltGr:
    case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_Escape:
        return true;
    default:
        return key >= Qt::Key_F1 && key <= Qt::Key_F35;
    }
}

} // namespace

void DecimalEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool commandHeld = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();   // never reaches the window's buttons
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        refuse(event);
        return;
    }
    if (isNavigationKey(key) || (key == Qt::Key_Backspace && !commandHeld)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Control and Alt combinations (clipboard, undo, select all) type characters: refused.
    if (commandHeld) {
        refuse(event);
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (typed.size() != 1) {
        refuse(event);
        return;
    }
    switch (DecimalText::verdict(text(), typed.front())) {
    case DecimalText::KeyVerdict::Insert: insert(typed); event->accept(); break;
    case DecimalText::KeyVerdict::InsertComma: insert(QStringLiteral(",")); event->accept(); break;
    case DecimalText::KeyVerdict::Refuse: refuse(event); break;
    }
}

void DecimalEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving the control, not the window: a deactivated window or an open popup keeps it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) Q_EMIT exited();
}
