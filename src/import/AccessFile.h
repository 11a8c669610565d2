#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// An Access database (.mdb, .accdb) read through libmdb. Values come as the program
// takes them: yes/no as bool, byte, integer and long as qlonglong, single, double,
// currency and decimal as double, a date as QDateTime, text and memo as QString (UTF-8
// decoded by the library), a null as a null QVariant; OLE objects and binary columns
// are left out (null).
class AccessFile {
public:
    struct Column {
        QString name;
        int type = 0;       // the library's type number
        QString typeName;   // "Text", "Long Integer", "DateTime"...
    };
    struct Table {
        QString name;
        QList<Column> columns;
        QList<QVariantList> rows;
    };

    // Whether the file starts as an Access database does ("Standard Jet DB", "Standard ACE DB").
    static bool hasAccessSignature(const QString& path);

    // Throws AppError.
    explicit AccessFile(const QString& path);
    ~AccessFile();
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    QStringList tableNames() const;   // the user tables, system tables left out
    // The table of that name (letter case aside). Throws AppError.
    Table read(const QString& name) const;
    // An Access date (days since 30/12/1899, the time as the fraction's magnitude).
    static QDateTime dateFromDouble(double days);

private:
    QString m_path;
    void* m_handle = nullptr;   // the library's MdbHandle (an unnamed struct it cannot declare ahead)
};
