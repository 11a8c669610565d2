#pragma once
#include <QString>

// Which database the program works on, from tolve.ini (AppPaths::settingsFile: beside
// the executable in a build tree, /etc/tolve once installed):
//   [Database]
//   Engine=postgresql
//   Connection=host=serveur dbname=tolve user=clerk     (a libpq text, or service=NAME)
// Without the file, or with Engine=sqlite, TOLVE.mdb in the data folder (AppPaths).
//   [Journal]
//   Conservation=10      (years the journal of changes keeps before it may be purged)
// Read as every settings file is (IniText: a key given twice counts once, the first).
// The file should hold no password: libpq's password file, service file or environment do.
struct DatabaseSettings {
    bool server = false;
    QString connection;   // the libpq text, when on a server
    QString file;         // where they were read
    int journalYears = 10;   // the journal's entries older than that may be purged

    // When the connection text holds a password and others may read the file: a French
    // warning saying so, the first time it is asked for in the run; empty otherwise.
    QString passwordWarningOnce() const;

    static constexpr qint64 kMaxBytes = 64 * 1024;

    static QString path();
    // Throws AppError naming the file for an unknown engine, a server without connection
    // text, a file that is not an ordinary one of at most kMaxBytes, or, installed, a file
    // that someone other than root could have written.
    static DatabaseSettings load();
    static void requireOnlyRootWrites(const QString& file);
    static DatabaseSettings parse(const QByteArray& ini, const QString& fileName);
};
