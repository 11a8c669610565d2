#pragma once
#include "data/Connection.h"
#include "support/ScopedOverrides.h"
#include <QTemporaryDir>
#include <memory>

class TDataModule1;

// A fresh database in a temporary folder that stands for the executable's folder.
// Tests fill it with SQL, then open a data module on it when they need one.
class TestDatabase {
public:
    enum Content { Empty, Demo };
    explicit TestDatabase(Content content = Empty);
    ~TestDatabase();

    QString folder() const { return m_dir.path(); }
    QString path() const;
    Connection& connection() { return m_conn; }   // the fixture's own connection
    void exec(const QString& sql) { m_conn.exec(sql); }

    // Closes the fixture's connection and creates the application's data module.
    TDataModule1& openDataModule();
    void closeDataModule();

    // The day the demonstration data are built around, so that tests do not change with the calendar.
    static QDate demoDay() { return QDate(2026, 3, 18); }

private:
    QTemporaryDir m_dir;
    ScopedExecutableFolder m_folder{m_dir.path()};
    Connection m_conn;
    std::unique_ptr<TDataModule1> m_dm;
};
