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

    // Qt's own texts in French (the buttons of message boxes, file dialogs, the edit
    // menu of text boxes) and a French locale for its widgets (calendar names). Done
    // once; false when Qt's French translations are not installed (Debian package
    // qt6-translations-l10n), which leaves those texts in English.
    static bool installFrench();
};
