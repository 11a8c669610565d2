/*
 * Provides a fixed-size, title-only, application-modal window centred on the primary screen, with
 * one label. setText paints at once and restarts the paint timer. setCopyText and processEvents
 * each go through due with their own timer, so repaints and event processing each happen at most
 * once per kPaintIntervalMs.
 */
#include "core/ui/ProgressWindow.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

ProgressWindow::ProgressWindow(const QString& caption, const QString& text)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("ProgressWindow"));
    // With delete-on-close off, only the window's owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(caption);
    setFixedSize(300, 120);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("Label"));
    m_label->setGeometry(10, 40, 280, 30);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ProgressWindow::setText(const QString& text) {
    m_label->setText(text);
    repaint();
    // Restarting m_painted makes a copy text that follows soon after wait a full interval before
    // its repaint.
    m_painted.start();
}

bool ProgressWindow::due(QElapsedTimer& last) {
    // A timer never started is invalid, so the first call is always due. With calls at 0, 10 and
    // 45 ms, only those at 0 and 45 are due.
    if (last.isValid() && last.elapsed() < kPaintIntervalMs) return false;
    last.start();
    return true;
}

void ProgressWindow::setCopyText(const QString& text) {
    m_label->setText(text);
    if (due(m_painted)) repaint();
}

void ProgressWindow::processEvents() {
    if (due(m_processed)) QCoreApplication::processEvents();
}

QString ProgressWindow::text() const { return m_label->text(); }

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // The copy under way decides when the window goes.
    event->ignore();
}
