#pragma once
#include "data/Connection.h"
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

private:
    QTemporaryDir m_dir;
    Connection m_conn;
    std::unique_ptr<TDataModule1> m_dm;
};
