/*
 * Declares the message service of the running program, which implements every function of
 * MessageService with Qt dialogs. It is installed through MessageService::setInstance.
 */
#pragma once
#include "services/MessageService.h"

// The message service of the running program: Qt's message boxes and file dialogs.
class QtMessageService : public MessageService {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    bool confirm(const QString& text) override;
    bool warningYesNo(const QString& text) override;
    QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString getSaveFileName(const QString& title, const QString& suggestedPath, const QString& filter) override;
    QString getExistingDirectory(const QString& title, const QString& dir) override;
    bool inputQuery(const QString& title, const QString& prompt, QString& value) override;
    bool inputPassword(const QString& title, const QString& prompt, QString& value) override;
};
