#pragma once
#include "services/MessageService.h"
#include <QQueue>
#include <QStringList>

// Records every message and answers questions and dialogs from scripted queues.
// Installed for the lifetime of the object. A question without a scripted answer
// fails the test (and answers No).
class FakeMessageService : public MessageService {
public:
    struct Entry {
        Kind kind;
        QString text;
    };

    FakeMessageService();
    ~FakeMessageService() override;

    void answerNext(bool yes) { m_answers.enqueue(yes); }
    void fileNext(const QString& path) { m_files.enqueue(path); }
    void inputNext(bool ok, const QString& text = QString()) { m_inputs.enqueue({ok, text}); }

    const QList<Entry>& entries() const { return m_entries; }
    QStringList texts() const;               // every message and question, in order
    QStringList messages() const;            // plain messages only
    QString last() const { return m_entries.isEmpty() ? QString() : m_entries.last().text; }
    void clear() { m_entries.clear(); }
    QStringList fileDialogTitles() const { return m_dialogs; }

    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    bool confirm(const QString& text) override;
    bool warningYesNo(const QString& text) override;
    QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString getSaveFileName(const QString& title, const QString& suggestedPath, const QString& filter) override;
    QString getExistingDirectory(const QString& title, const QString& dir) override;
    bool inputQuery(const QString& title, const QString& prompt, QString& value) override;
    // Answered from the same queue as inputQuery (inputNext); lastPasswordPrompt keeps its label.
    bool inputPassword(const QString& title, const QString& prompt, QString& value) override;
    QString lastPasswordPrompt;

    QString lastSuggestedPath;
    // The last prompt's label and the default answer it offered.
    QString lastPrompt;
    QString lastPromptDefault;

private:
    bool nextAnswer();
    QString nextFile(const QString& title);
    QList<Entry> m_entries;
    QQueue<bool> m_answers;
    QQueue<QString> m_files;
    QQueue<QPair<bool, QString>> m_inputs;
    QStringList m_dialogs;
};
