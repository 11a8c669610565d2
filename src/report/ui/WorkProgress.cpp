#include "report/ui/WorkProgress.h"
#include <QCoreApplication>
#include <QProgressDialog>

namespace {
constexpr int kSteps = 1000;
constexpr int kPumpIntervalMs = 50;
}

WorkProgress::WorkProgress(QWidget* parent, const QString& title)
    : m_dialog(std::make_unique<QProgressDialog>(QString(), QStringLiteral("Annuler"), 0, kSteps, parent)) {
    m_dialog->setObjectName(QStringLiteral("WorkProgress"));
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShownAfterMs);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0);
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::step(const QString& text, double share) {
    // Drawing the bar and the messages every few tens of milliseconds is all a screen shows.
    if (!m_lastPump.isValid() || m_lastPump.elapsed() >= kPumpIntervalMs) {
        m_lastPump.start();
        m_dialog->setLabelText(text);
        if (share < 0) m_dialog->setMaximum(0);   // a bar that only says it is busy
        else {
            m_dialog->setMaximum(kSteps);
            m_dialog->setValue(int(share * (kSteps - 1)));
        }
        QCoreApplication::processEvents();
    }
    return !m_dialog->wasCanceled();
}
