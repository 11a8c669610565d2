#pragma once
#include <QPointer>
#include <QWidget>

class QDialog;

// Every window the program opens is shown through the current service, so that tests can
// see which window opened and work it without running a nested event loop.
class WindowService {
public:
    virtual ~WindowService() = default;

    // Shows the window modally and returns its result once it is closed.
    virtual int showModal(QDialog& window) = 0;
    // Shows a modeless window and brings it to the front.
    virtual void showModeless(QWidget& window) = 0;

    static WindowService& instance();
    // Installs a service (not owned); nullptr restores the default.
    static void setInstance(WindowService* service);
};

namespace Windows {

// A new instance each time, shown modally and destroyed when it closes.
template <class Form>
int openModal(QWidget* parent) {
    Form form(parent);
    return WindowService::instance().showModal(form);
}

// The one instance of a modeless window, kept for the whole run: made on first use
// (owned by parent), then shown again as it was left.
template <class Form>
Form& showSingle(QPointer<Form>& instance, QWidget* parent) {
    if (!instance) instance = new Form(parent);
    WindowService::instance().showModeless(*instance);
    return *instance;
}

} // namespace Windows
