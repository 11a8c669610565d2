#pragma once
#include <QApplication>

// The application object: an error that no window caught ends the action under way
// and is shown in the standard error box; the user-interface loop goes on.
class TolveApplication : public QApplication {
    Q_OBJECT
public:
    TolveApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Fonts and names shared by the program and the window tests.
    static void applyLookAndFeel();
};
