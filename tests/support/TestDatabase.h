#pragma once
#include "data/Connection.h"
#include "support/ScopedOverrides.h"
#include "support/TestServer.h"
#include <QTemporaryDir>
#include <memory>

class TDataModule1;

// A fresh database in a temporary folder that stands for the executable's folder.
// Tests fill it with SQL, then open a data module on it when they need one.
//
// With TOLVE_TEST_ENGINE=server in the environment the same tests run on the PostgreSQL
// server: the database is a new one on the tests' cluster, named by a tolve.ini in the
// folder as an office's installation names its server, so the data module opens it too.
class TestDatabase {
public:
    enum Content { Empty, Demo };
    explicit TestDatabase(Content content = Empty);
    ~TestDatabase();

    // True when this run's databases are on the server.
    static bool onServer();

    QString folder() const { return m_dir.path(); }
    QString path() const;   // the database file's (on the server: where none is)
    Connection& connection() { return m_conn; }   // the fixture's own connection
    void exec(const QString& sql) { m_conn.exec(sql); }
    // The files of the folder that make the database: TOLVE.mdb, or tolve.ini naming the server.
    QStringList ownFiles() const;
    // The connection text of the server's database; empty on the file.
    QString serverConninfo() const;
    // How tolve-cli names this database: --db PATH, or --server CONN.
    QStringList cliTarget() const;
    // A tolve-cli command line with "--db", path() in it, naming this database however it is served.
    QStringList cliArgs(QStringList args) const;

    // Closes the fixture's connection and creates the application's data module.
    TDataModule1& openDataModule();
    void closeDataModule();
    // Lets the fixture write rows the program's rules refuse (two absences a day, a nature
    // held twice), as a database filled by an earlier program may hold them: the file's
    // triggers, the server's index and trigger are dropped.
    void acceptRowsTheRulesRefuse();
    // Opens another connection on the same database, as another program would.
    void openAnother(Connection& other) const;
    // Takes the database away (the file removed, the server's database dropped), so that
    // opening it again fails.
    void takeAway();
    // Opens the fixture's connection again, on the same database.
    void reopen();
    // Makes the database refuse every INSERT or UPDATE (event) on a table with a reason of
    // its own, as a full disk or another program's rule would; allowWrites lifts it. With a
    // condition on the row (`NEW.ABS = 7`, read alike by both engines), only the rows it holds for.
    static void refuseWrites(Connection& c, const QString& name, const QString& event, const QString& table,
                             const QString& reason, const QString& when = QString());
    static void allowWrites(Connection& c, const QString& name, const QString& table);
    // Another desk saves the same key first: each row added to the table is preceded, in
    // the same statement, by one of the same key (label "autre poste"), so the database
    // refuses the addition by the key, after any check the program made before it.
    static void anotherDeskSavesFirst(Connection& c, const QString& table, const QString& keyColumn, const QString& labelColumn);

    // The day the demonstration data are built around, so that tests do not change with the calendar.
    static QDate demoDay() { return QDate(2026, 3, 18); }

private:
    void createOnServer(Content content);
    QTemporaryDir m_dir;
    ScopedExecutableFolder m_folder{m_dir.path()};
    std::unique_ptr<TestServer> m_server;
    Connection m_conn;
    std::unique_ptr<TDataModule1> m_dm;
};
