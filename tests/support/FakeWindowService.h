#pragma once
#include "services/ui/WindowService.h"
#include <QQueue>
#include <QStringList>
#include <functional>

class QDialog;

// Records every window shown, in order, by class name, without running a nested event
// loop. A modal window is handed to the next scripted handler, which may work it (type,
// click, look) and returns its result; without one it is closed at once (rejected).
// Installed for the lifetime of the object.
class FakeWindowService : public WindowService {
public:
    using Handler = std::function<int(QDialog&)>;

    FakeWindowService();
    ~FakeWindowService() override;

    void onNextModal(Handler handler) { m_handlers.enqueue(std::move(handler)); }

    const QStringList& shown() const { return m_shown; }
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last(); }
    void clear() { m_shown.clear(); }

    int showModal(QDialog& window) override;
    void showModeless(QWidget& window) override;

private:
    QStringList m_shown;
    QQueue<Handler> m_handlers;
};
