#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Connection;
class Dataset;

// Writes the rows of a code table (a text code as key) through the editor's shared
// dataset, so the list shows every write at once. A failed write cancels the pending
// row and raises AppError; the database and the list then keep their previous state.
class CodeTableStore {
public:
    using Columns = QList<QPair<QString, QVariant>>;   // column name, value; in writing order

    CodeTableStore(Dataset& dataset, QString table, QString codeField);

    // Whether the table already holds the code, asked of the database itself, compared
    // as the key compares.
    bool codeExists(const QString& code) const;

    // How many records of other tables carry the code: employees for a cost centre, a job
    // function or a contract type, absences for an absence nature (compared as the
    // database joins them). 0 for a table nothing refers to.
    int usageCount(const QString& code) const;
    // Why the code may not be deleted (the records that use it would point at nothing),
    // or an empty text when nothing uses it.
    QString deleteRefusal(const QString& code) const;
    // The same for any code table, as an undo of its addition asks it.
    static QString deleteRefusal(Connection& c, const QString& table, const QString& code);

    void add(const Columns& columns);
    // Writes over the row whose code is loadedCode, wherever the list's cursor went since it
    // was loaded, and even when a search hides it. A row deleted meanwhile is an error.
    void modify(const QString& loadedCode, const Columns& columns);
    // Deletes the list's current row; a code still in use is refused with deleteRefusal().
    void removeCurrent();

private:
    void locate(const QString& code);
    void writePending(const Columns& columns);
    Dataset& m_ds;
    QString m_table;
    QString m_codeField;
};
