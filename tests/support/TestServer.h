#pragma once
#include <QString>

// A new, empty database of its own on the tests' throwaway PostgreSQL cluster, dropped at
// the end. The cluster is the one CTest starts before the tests that need it (its
// connection text is built in; TOLVE_TEST_SERVER overrides it). Unreachable, it fails the test.
class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool isReady() const { return !m_name.isEmpty(); }
    const QString& name() const { return m_name; }   // the database's
    // libpq's connection text for this database.
    QString conninfo() const;
    // Waits (ten seconds at most) until some statement of this database waits for a lock
    // another transaction holds; false when none came to wait.
    bool waitForALockWait() const;
    // A statement creating a role of the cluster unless it exists, e.g. "tolve_clerk LOGIN".
    // Roles are the cluster's, shared by tests running at once: two creating the same role
    // together may meet either refusal, both of which mean it is there.
    static QString createRoleOnce(const QString& roleAndOptions) {
        return QStringLiteral("DO $$ BEGIN CREATE ROLE %1; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$")
            .arg(roleAndOptions);
    }
    // The cluster's own connection text, with another database named.
    static QString clusterConninfo(const QString& database);
    // Ends every connection to a database of the cluster, as a restart of the server does.
    static void endConnections(const QString& database);

private:
    QString m_name;
};
