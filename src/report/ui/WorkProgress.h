#pragma once
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress window of a long task of the preview (laying a whole document out,
// printing it, writing it): shown only once the task has lasted a moment, with a bar
// and "Annuler". The window keeps answering meanwhile.
class WorkProgress {
public:
    WorkProgress(QWidget* parent, const QString& title);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // Shows where the task is (its share done from 0 to 1, or below 0 when unknown) and
    // lets pending window messages run; false once the user chose "Annuler".
    bool step(const QString& text, double share);

    static constexpr int kShownAfterMs = 400;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_lastPump;
};
