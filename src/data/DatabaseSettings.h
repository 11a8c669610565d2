#pragma once
#include <QString>

// Which database the program works on, from tolve.ini beside the executable:
//   [Database]
//   Engine=postgresql
//   Connection=host=serveur dbname=tolve user=clerk     (a libpq text, or service=NAME)
// Without the file, or with Engine=sqlite, TOLVE.mdb beside the executable as always.
// The file holds no password: libpq's password file, service file or environment do.
struct DatabaseSettings {
    bool server = false;
    QString connection;   // the libpq text, when on a server

    static QString path();   // tolve.ini beside the executable
    // Throws AppError naming the file for an unknown engine or a server without connection text.
    static DatabaseSettings load();
    static DatabaseSettings parse(const QByteArray& ini, const QString& fileName);
};
