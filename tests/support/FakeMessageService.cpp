/*
 * Stands in for the program's dialogs while a test runs: each message and question is recorded
 * with its kind, and each question, file dialog and prompt is answered from a queue the test fills
 * beforehand. The constructor installs the object as MessageService's instance and the destructor
 * removes it, so one must live for the whole scenario. When a queue runs dry the test is marked
 * failed through ADD_FAILURE but goes on: a question gets No, a file dialog an empty path and a
 * prompt a cancel.
 */
#include "support/FakeMessageService.h"
#include <gtest/gtest.h>

FakeMessageService::FakeMessageService() { MessageService::setInstance(this); }
FakeMessageService::~FakeMessageService() { MessageService::setInstance(nullptr); }

// This includes every kind of entry (messages, errors, questions, warnings), while messages()
// keeps Information entries only.
QStringList FakeMessageService::texts() const {
    QStringList t;
    for (const Entry& e : m_entries) t << e.text;
    return t;
}

QStringList FakeMessageService::messages() const {
    QStringList t;
    for (const Entry& e : m_entries)
        if (e.kind == Kind::Information) t << e.text;
    return t;
}

void FakeMessageService::showMessage(const QString& text) { m_entries.push_back({Kind::Information, text}); }
void FakeMessageService::showError(const QString& text) { m_entries.push_back({Kind::Error, text}); }

// The failure names last(), so confirm and warningYesNo must record their entry before they ask,
// or the message would name the previous text.
bool FakeMessageService::nextAnswer() {
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << qPrintable(last());
        return false;
    }
    return m_answers.dequeue();
}

bool FakeMessageService::confirm(const QString& text) {
    m_entries.push_back({Kind::Question, text});
    return nextAnswer();
}

bool FakeMessageService::warningYesNo(const QString& text) {
    m_entries.push_back({Kind::Warning, text});
    return nextAnswer();
}

// The title is recorded before the queue is checked, so fileDialogTitles also lists a dialog that
// nobody expected.
QString FakeMessageService::nextFile(const QString& title) {
    m_dialogs << title;
    if (m_files.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog: " << qPrintable(title);
        return {};
    }
    return m_files.dequeue();
}

QString FakeMessageService::getOpenFileName(const QString& title, const QString&, const QString&) { return nextFile(title); }
// The suggested name is kept before the answer is taken, so a test can check what the program
// proposed even when it types another path.
QString FakeMessageService::getSaveFileName(const QString& title, const QString& suggested, const QString&) {
    lastSuggestedPath = suggested;
    return nextFile(title);
}
QString FakeMessageService::getExistingDirectory(const QString& title, const QString&) { return nextFile(title); }

// The caller's value is overwritten only when the scripted answer is ok; a cancelled prompt leaves
// the default, which lastPromptDefault holds.
bool FakeMessageService::inputQuery(const QString& title, const QString& prompt, QString& value) {
    m_dialogs << title;
    lastPrompt = prompt;
    lastPromptDefault = value;
    if (m_inputs.isEmpty()) {
        ADD_FAILURE() << "unexpected prompt: " << qPrintable(title);
        return false;
    }
    auto [ok, text] = m_inputs.dequeue();
    if (ok) value = text;
    return ok;
}

bool FakeMessageService::inputPassword(const QString& title, const QString& prompt, QString& value) {
    lastPasswordPrompt = prompt;
    return inputQuery(title, prompt, value);
}
