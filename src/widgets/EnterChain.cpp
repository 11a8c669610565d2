/*
 * Moves the focus along a list of controls on Enter: every control but the last gets this object
 * as its event filter, which swallows Return or Enter and focuses the control that nextAfter
 * finds.
 */
#include "widgets/EnterChain.h"
#include <QKeyEvent>

EnterChain::EnterChain(const QList<QWidget*>& controls, QObject* parent) : QObject(parent) {
    for (QWidget* w : controls) m_controls << w;
    for (qsizetype i = 0; i + 1 < m_controls.size(); ++i) m_controls[i]->installEventFilter(this);
}

QWidget* EnterChain::nextAfter(const QWidget* control) const {
    for (qsizetype i = 0; i + 1 < m_controls.size(); ++i)
        if (m_controls[i] == control) return m_controls[i + 1];
    return nullptr;
}

bool EnterChain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QWidget* next = nextAfter(qobject_cast<QWidget*>(watched))) next->setFocus(Qt::TabFocusReason);
            // The key is swallowed even when nextAfter finds nothing, for example when the next
            // control has been destroyed and its guarded pointer reads null.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
