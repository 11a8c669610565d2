#include "support/FakeWindowService.h"
#include <QDialog>

FakeWindowService::FakeWindowService() { WindowService::setInstance(this); }
FakeWindowService::~FakeWindowService() { WindowService::setInstance(nullptr); }

int FakeWindowService::showModal(QDialog& window) {
    m_shown << QString::fromLatin1(window.metaObject()->className());
    // Shown as the user would see it, so that show handlers run and focus can move.
    window.show();
    const int result = m_handlers.isEmpty() ? QDialog::Rejected : m_handlers.dequeue()(window);
    // A handler that closed the window itself (Fermer, Annuler) leaves its own result.
    if (!window.isVisible()) return window.result();
    window.done(result);
    return result;
}

void FakeWindowService::showModeless(QWidget& window) {
    m_shown << QString::fromLatin1(window.metaObject()->className());
    window.show();
}
