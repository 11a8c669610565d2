/*
 * Chooses the message service the program talks to: the one installed through setInstance, or a
 * console fallback. The fallback prints to stderr and declines every question and dialog.
 */
#include "services/MessageService.h"
#include <cstdio>

namespace {
// Used until the application installs its window-based service: writes to stderr
// and answers No, so nothing destructive happens without a user.
class ConsoleMessageService : public MessageService {
public:
    void showMessage(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    void showError(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    // Questions answer No, and the dialogs return empty, which callers read as cancelled.
    bool confirm(const QString& t) override { showMessage(t); return false; }
    bool warningYesNo(const QString& t) override { showMessage(t); return false; }
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString getExistingDirectory(const QString&, const QString&) override { return {}; }
    bool inputQuery(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
};

MessageService*& current() {
    // The installed service is only pointed to, not owned.
    static MessageService* s = nullptr;
    return s;
}
}

MessageService& MessageService::instance() {
    static ConsoleMessageService console;
    // The console fallback is built on the first call.
    return current() ? *current() : console;
}

void MessageService::setInstance(MessageService* service) { current() = service; }
