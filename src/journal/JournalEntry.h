#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

class Connection;

// One entry of the journal of changes, its values as the program's columns hold them
// (named as the program names them, dates as stored text, yes/no as 0/1), whichever
// engine wrote it.
struct JournalEntry {
    qint64 id = 0;
    QDateTime at;
    QString person, desk, role;   // role: the server's, empty on the file
    QString table, key, matricule;
    QString action;               // "ajout", "modification", "suppression", "restauration", "purge"
    qint64 undone = 0;            // the entry this change undid, 0 when none
    QVariantMap before, after;    // the key and the columns that changed

    static std::optional<JournalEntry> read(Connection& c, qint64 id);
    // The first entry of the same record after this one, if any (the change that stands
    // in the way of undoing this one).
    static std::optional<JournalEntry> laterChange(Connection& c, const JournalEntry& entry);

    // The columns of the journal as a dataset reads them, in order: what read() expects.
    static QString columnsSql();
};
