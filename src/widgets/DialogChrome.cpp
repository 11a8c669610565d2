/*
 * Builds the pieces of the green dialog look: panels in one colour, white bold banner labels, and
 * buttons. Colours are set through each widget's palette. Each button carries its own event
 * filter, so Enter clicks it only when it has the keyboard focus.
 */
#include "widgets/DialogChrome.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace DialogChrome {

void fill(QWidget* widget, const QColor& colour) {
    // Without auto-fill the palette's Window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

QWidget* panel(QWidget* parent, const QString& name, const QColor& colour) {
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    fill(p, colour);
    return p;
}

QLabel* bannerText(QWidget* banner, const QString& name, const QString& text, int pixelSize) {
    auto* label = new QLabel(text, banner);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPixelSize(pixelSize);
    label->setFont(bold);
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    return label;
}

namespace {
// Enter on the focused button clicks it, as Space does; Enter in a text box clicks nothing.
class EnterClicks : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // The filter is installed only by button(), so the watched object is always a push button.
        auto* b = static_cast<QPushButton*>(watched);
        if (b->isEnabled()) b->click();
        // Enter is consumed even on a disabled button, so it never reaches the dialog.
        return true;
    }
};
} // namespace

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With auto-default off, a dialog does not make it the default button when it takes the focus.
    b->setAutoDefault(false);
    // The filter is parented to the button and is deleted with it.
    b->installEventFilter(new EnterClicks(b));
    return b;
}

} // namespace DialogChrome
