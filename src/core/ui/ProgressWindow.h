#pragma once
#include "core/DatabaseBackup.h"
#include <QElapsedTimer>
#include <QWidget>

class QLabel;

// The small window that backup and restore show while they copy. Not modal for
// the code that runs it, but it holds off input to the other windows, which must
// not reach the closed datasets meanwhile.
class ProgressWindow : public QWidget, public BackupProgress {
    Q_OBJECT
public:
    ProgressWindow(const QString& caption, const QString& text);

    void setText(const QString& text) override;
    // The label holds every text; the window is painted and the messages processed at
    // most every kPaintIntervalMs, as a screen shows it: a copy of a gigabyte sends
    // sixteen thousand texts, which painted one by one took ten times the copy itself.
    void setCopyText(const QString& text) override;
    void processEvents() override;
    QString text() const;

    static constexpr int kPaintIntervalMs = 40;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static bool due(QElapsedTimer& last);
    QLabel* m_label;
    QElapsedTimer m_painted;
    QElapsedTimer m_processed;
};
