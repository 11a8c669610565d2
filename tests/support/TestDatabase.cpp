/*
 * Builds each test's database on the engine the run names, either a file in the temporary folder
 * or a new database on the test cluster, and lets tests reach it through the fixture's connection,
 * tolve-cli arguments or a data module. The constructor picks the engine from onServer(). The
 * methods that differ by engine test m_server or the connection's isServer(), so both engines are
 * served by the same calls. openDataModule closes the fixture's connection before creating the
 * module, and the destructor releases the module before closing the connection. The static helpers
 * install triggers written once for each engine's SQL dialect.
 */
#include "support/TestDatabase.h"
#include "cli/DemoData.h"
#include "data/NewDatabaseFile.h"
#include "data/AppError.h"
#include "data/DataTransfer.h"
#include "data/Schema.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "dm/DM.h"
#include "support/TestEngines.h"
#include <QFile>
#include <gtest/gtest.h>

bool TestDatabase::onServer() { return qEnvironmentVariable("TOLVE_TEST_ENGINE") == QLatin1String("server"); }

TestDatabase::TestDatabase(Content content) {
    // ADD_FAILURE does not stop the test, so a test whose suite never said where it runs is marked
    // failed but still gets its database.
    if (const QString unsaid = TestEngines::undeclaredDatabaseUse(); !unsaid.isEmpty()) ADD_FAILURE() << unsaid.toStdString();
    if (onServer()) {
        createOnServer(content);
        // Returns here so the file branch below is never built on the server.
        return;
    }
    m_conn.createNew(path());
    Schema::create(m_conn);
    // The demo rows are dated from the fixed demoDay(), so expected values do not move with
    // today's date.
    if (content == Demo) DemoData::fill(m_conn, demoDay());
}

// The demonstration company is made in a file and copied, as tolve-cli init --demo does.
void TestDatabase::createOnServer(Content content) {
    m_server = std::make_unique<TestServer>();
    // isReady() is false when the cluster could not be reached, and TestServer has already failed
    // the test; throwing stops the fixture before anything uses a database that was never made.
    if (!m_server->isReady()) throw AppError(QStringLiteral("Serveur de test injoignable."));
    {
        // The braces end this setup connection before tolve.ini is written and the fixture's own
        // connection opens.
        ServerConnection server(m_server->conninfo());
        if (content == Demo) {
            const QString file = m_dir.filePath(QStringLiteral("demo.mdb"));
            NewDatabaseFile::create(file, [](Connection& c) { DemoData::fill(c, demoDay()); });
            Connection demo;
            demo.setDatabase(file);
            demo.open();
            DataTransfer::fileToServer(demo, server, false);
            demo.close();
            // The file connection is closed before the temporary demo file is removed.
            QFile::remove(file);
        } else {
            ServerSchema::create(server);
        }
    }
    QFile ini(m_dir.filePath(QStringLiteral("tolve.ini")));
    if (!ini.open(QIODevice::WriteOnly)) throw AppError(QStringLiteral("tolve.ini impossible à écrire."));
    // The ini names the server database the way an installation does, so anything opening the
    // database from this folder, which stands as the executable's folder, reaches the same
    // database.
    ini.write("[Database]\nEngine=postgresql\nConnection=" + m_server->conninfo().toUtf8() + "\n");
    ini.close();
    m_conn.openServer(m_server->conninfo());
}

TestDatabase::~TestDatabase() {
    // The module goes before the connection. The members then go in reverse order: m_server drops
    // the server database after m_conn is gone, and the temporary folder goes last.
    m_dm.reset();
    m_conn.close();
}

// On the server no file exists at this path, but cliArgs still looks for it.
QString TestDatabase::path() const { return m_dir.filePath(QStringLiteral("TOLVE.mdb")); }

QString TestDatabase::serverConninfo() const { return m_server ? m_server->conninfo() : QString(); }

QStringList TestDatabase::ownFiles() const {
    return {m_server ? QStringLiteral("tolve.ini") : QStringLiteral("TOLVE.mdb")};
}

QStringList TestDatabase::cliTarget() const {
    if (m_server) return {QStringLiteral("--server"), m_server->conninfo()};
    return {QStringLiteral("--db"), path()};
}

// Only the first "--db" followed by exactly path() is replaced, in place, by cliTarget(); on the
// file this puts back the same two arguments. For example, {"export", "--db", P, "x"} on the
// server becomes {"export", "--server", CONN, "x"}. A list without that pair comes back unchanged.
QStringList TestDatabase::cliArgs(QStringList args) const {
    // i + 1 < size keeps args[i + 1] in range, so an empty or one-item list skips the loop.
    for (qsizetype i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--db") && args[i + 1] == path()) {
            args.remove(i, 2);
            const QStringList target = cliTarget();
            for (qsizetype k = 0; k < target.size(); ++k) args.insert(i + k, target[k]);
            break;
        }
    return args;
}

TDataModule1& TestDatabase::openDataModule() {
    // The fixture's connection stays closed until reopen(), so only the module holds the database.
    m_conn.close();
    m_dm = std::make_unique<TDataModule1>();
    return *m_dm;
}

void TestDatabase::closeDataModule() { m_dm.reset(); }

// On the file, the schema supplies its own drop statement; on the server, the unique index and the
// trigger on abssences are dropped by their named constants.
void TestDatabase::acceptRowsTheRulesRefuse() {
    if (!m_conn.isServer()) {
        m_conn.exec(Schema::dropRulesSql());
        return;
    }
    m_conn.server()->exec(QStringLiteral("DROP INDEX \"%1\"; DROP TRIGGER \"%2\" ON abssences")
                    .arg(QLatin1String(ServerSchema::kOneAbsenceADay), QLatin1String(ServerSchema::kNatureHeldOnce)));
}

void TestDatabase::openAnother(Connection& other) const {
    if (m_server) {
        other.openServer(m_server->conninfo());
        return;
    }
    other.setDatabase(path());
    other.open();
}

void TestDatabase::reopen() {
    m_conn.close();
    openAnother(m_conn);
}

// The fixture's connection is closed first, so it holds no file or session during the removal.
void TestDatabase::takeAway() {
    m_conn.close();
    if (!m_server) {
        QFile::remove(path());
        return;
    }
    ServerConnection admin(TestServer::clusterConninfo(QStringLiteral("postgres")));
    // WITH (FORCE) ends other sessions still on the database. The TestServer destructor later
    // drops the same name with IF EXISTS, so this earlier drop does no harm there.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_server->name()));
}

void TestDatabase::refuseWrites(Connection& c, const QString& name, const QString& event, const QString& table,
                                const QString& reason, const QString& when) {
    QString quoted = reason;
    // Single quotes are doubled so the reason fits inside an SQL string literal: l'absence becomes
    // l''absence.
    quoted.replace(u'\'', QLatin1String("''"));
    // With no condition, TRUE makes every row of the event refused.
    const QString condition = when.isEmpty() ? QStringLiteral("TRUE") : when;
    if (c.isServer()) {
        // PostgreSQL triggers need a function, named after the trigger with _fn so allowWrites can
        // drop it. RAISE EXCEPTION aborts the statement with the reason, and RETURN NEW lets rows
        // that fail the condition through.
        c.exec(QStringLiteral("CREATE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF %5 THEN RAISE EXCEPTION USING MESSAGE = '%2'; END IF; RETURN NEW; END $$; "
                              "CREATE TRIGGER %1 BEFORE %3 ON %4 FOR EACH ROW EXECUTE FUNCTION %1_fn()")
                   .arg(name, quoted, event, table, condition));
        return;
    }
    // SQLite takes the condition in the WHEN clause; RAISE(ABORT) ends the statement with the
    // reason as its message.
    c.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN %5 BEGIN SELECT RAISE(ABORT, '%4'); END")
               .arg(name, event, table, quoted, condition));
}

void TestDatabase::allowWrites(Connection& c, const QString& name, const QString& table) {
    // The same name given to refuseWrites is needed: on the server both the trigger and its
    // function are dropped, on the file only the trigger.
    c.exec(c.isServer() ? QStringLiteral("DROP TRIGGER %1 ON %2; DROP FUNCTION %1_fn()").arg(name, table)
                        : QStringLiteral("DROP TRIGGER %1").arg(name));
}

void TestDatabase::anotherDeskSavesFirst(Connection& c, const QString& table, const QString& keyColumn, const QString& labelColumn) {
    if (c.isServer()) {
        // The trigger's own INSERT fires the trigger again at depth 2, and the depth test keeps it
        // from adding another row. The inner row takes the key first, so the outer row fails on
        // it.
        c.exec(QStringLiteral("CREATE FUNCTION autre_poste_fn() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF pg_trigger_depth() = 1 THEN INSERT INTO %1 (%2, %3) VALUES (NEW.%2, 'autre poste'); END IF; "
                              "RETURN NEW; END $$; "
                              "CREATE TRIGGER autre_poste BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION autre_poste_fn()")
                   .arg(table.toLower(), keyColumn.toLower(), labelColumn.toLower()));
        return;
    }
    // SQLite's triggers do not fire again for what a trigger writes.
    c.exec(QStringLiteral("CREATE TRIGGER autre_poste BEFORE INSERT ON [%1] BEGIN "
                          "INSERT INTO [%1] ([%2], [%3]) VALUES (NEW.[%2], 'autre poste'); END")
               .arg(table, keyColumn, labelColumn));
}
