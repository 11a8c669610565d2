#pragma once
#include <QLineEdit>

// The decimal-comma input: digits and Backspace pass, a comma or a full stop enters
// as a comma (only one), Enter is swallowed (put the box in an EnterChain to move on),
// any other character key is refused with a beep. Navigation keys (arrows, Home, End,
// Delete, Tab), Escape and function keys keep their usual meaning. Read the value with
// DecimalText::parse and the caller's default.
class DecimalEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DecimalEdit(QWidget* parent = nullptr);

    double value(double fallback) const;

Q_SIGNALS:
    void keyRefused();   // after the beep of a refused key
    void exited();       // the focus went to another control of the window

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refuse(QKeyEvent* event);
};
