#pragma once
#include <QString>
#include <QStringList>

// Every message box, question and file dialog of the program goes through the
// current service, so that tests can read what was shown and script the answers.
class MessageService {
public:
    enum class Kind { Information, Error, Question, Warning };
    virtual ~MessageService() = default;

    // Plain message with an OK button (information and errors caught by the program).
    virtual void showMessage(const QString& text) = 0;
    // The application's standard error box for an error no window caught.
    virtual void showError(const QString& text) = 0;
    // Confirmation box with a question icon, Yes and No; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // Warning box with Yes and No; true for Yes.
    virtual bool warningYesNo(const QString& text) = 0;
    // File dialogs; an empty result means cancelled.
    virtual QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString getSaveFileName(const QString& title, const QString& suggestedPath, const QString& filter) = 0;
    virtual QString getExistingDirectory(const QString& title, const QString& dir) = 0;
    // Text prompt with a default answer; false when cancelled.
    virtual bool inputQuery(const QString& title, const QString& prompt, QString& value) = 0;
    // The same, what is typed hidden (a password); false when cancelled.
    virtual bool inputPassword(const QString& title, const QString& prompt, QString& value) = 0;

    static MessageService& instance();
    // Installs a service (not owned); nullptr restores the default.
    static void setInstance(MessageService* service);
};

// Short forms used throughout the windows.
namespace Msg {
inline void show(const QString& text) { MessageService::instance().showMessage(text); }
inline void error(const QString& text) { MessageService::instance().showError(text); }
inline bool confirm(const QString& text) { return MessageService::instance().confirm(text); }
}
