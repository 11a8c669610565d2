#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>

// What the journal's window lists: every entry, newest first, or those of a period, a
// table, an employee (by matricule, or the start of a name or first name), a person, or
// one record (a table and key: that record's history).
struct JournalFilter {
    QDate from, to;      // invalid: no bound; both days included
    QString table;       // as the program names it; empty: every table
    QString employee;
    QString person;
    QString key;         // with table
    bool operator==(const JournalFilter&) const = default;
};

namespace JournalQuery {

struct Text {
    QString sql;
    QVariantMap params;
};
// Read a run at a time by the window's dataset, keyed by ID; every filter goes through
// an index of the journal.
// withValues: the values before and after too (AVANT, APRES), for a listing of everything.
Text list(const JournalFilter& filter, bool withValues = false);
// The tables the window offers, as the program names them, with the clerk's words.
QList<QPair<QString, QString>> tables();

} // namespace JournalQuery
