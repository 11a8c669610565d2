#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <map>

class Connection;

// The condition that a text column equals a text as the program compares text
// (FRENCH_NOCASE), to put in a WHERE, with the values of its parameters.
struct KeyCondition {
    QString sql;
    QVariantMap params;
};

// The values a text column holds, grouped as the program compares text (letter case
// aside, accents and every other character kept), read once for a run of look-ups and
// told of each value written since. A look-up under the program's comparison is one the
// file's indexes, in SQLite's own NOCASE, cannot serve: it reads the whole table, or a
// whole day of absences. Through the forms it becomes "column IN (the text and its stored
// forms)", which the column's index serves, and finds the same rows: every stored value
// is equal, under the column's own comparison, to one of the forms read, and that
// comparison (NOCASE, or the server's own collation in the program's order) only ever
// finds equal what the program's comparison does.
// Holds while nothing else writes the table: inside the write transaction that holds
// the file. A server compares the column in the program's order itself, so there a
// form missed is found through the text.
class KeyForms {
public:
    KeyForms(Connection& c, const QString& table, const QString& column);   // throws AppError

    // The column equal to text: "column IN (:name0, :name1, …)", text first.
    KeyCondition equals(const QString& name, const QString& text) const;
    // A value written since the reading.
    void add(const QString& written);
    // Whether the column holds a value equal to text (as the program compares text).
    bool holds(const QString& text) const { return m_classes.find(text) != m_classes.end(); }

    // The same condition read by the table itself: "column = :name COLLATE FRENCH_NOCASE".
    static KeyCondition plainEquals(const QString& column, const QString& name, const QString& text);
    // Through the forms when there are some, else plainly.
    static KeyCondition equals(const KeyForms* forms, const QString& column, const QString& name, const QString& text);

private:
    struct ProgramOrder {
        bool operator()(const QString& a, const QString& b) const;
    };
    QString m_column;
    std::map<QString, QStringList, ProgramOrder> m_classes;   // a value of each class → its stored forms
};
