/*
 * The default window service runs modal dialogs in their own event loop and raises and activates
 * modeless windows. A service installed through setInstance takes its place.
 */
#include "services/ui/WindowService.h"
#include <QDialog>

namespace {

class QtWindowService : public WindowService {
public:
    int showModal(QDialog& window) override { return window.exec(); }
    void showModeless(QWidget& window) override {
        window.show();
        window.raise();
        window.activateWindow();
    }
};

WindowService*& current() {
    static WindowService* s = nullptr;
    return s;
}

} // namespace

WindowService& WindowService::instance() {
    static QtWindowService qt;
    return current() ? *current() : qt;
}

void WindowService::setInstance(WindowService* service) { current() = service; }
