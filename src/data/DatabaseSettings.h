#pragma once
#include <QString>

// Which database the program works on, from tolve.ini beside the executable:
//   [Database]
//   Engine=postgresql
//   Connection=host=serveur dbname=tolve user=clerk     (a libpq text, or service=NAME)
// Without the file, or with Engine=sqlite, TOLVE.mdb beside the executable as always.
// The file should hold no password: libpq's password file, service file or environment do.
struct DatabaseSettings {
    bool server = false;
    QString connection;   // the libpq text, when on a server
    QString file;         // where they were read

    // When the connection text holds a password and others may read the file: a French
    // warning saying so, the first time it is asked for in the run; empty otherwise.
    QString passwordWarningOnce() const;

    static QString path();   // tolve.ini beside the executable
    // Throws AppError naming the file for an unknown engine or a server without connection text.
    static DatabaseSettings load();
    static DatabaseSettings parse(const QByteArray& ini, const QString& fileName);
};
