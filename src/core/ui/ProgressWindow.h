#pragma once
#include "core/DatabaseBackup.h"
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
    void processEvents() override;
    QString text() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label;
};
