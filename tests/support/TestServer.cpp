/*
 * Creates and drops one throwaway database for each TestServer on the cluster named by
 * TOLVE_TEST_SERVER or the built-in default. Each administrative statement goes through a
 * connection to the cluster's postgres database. Names combine the process id and a counter, so
 * test processes running at once and several fixtures in one process do not collide. When creation
 * fails the name stays empty, and both isReady() and the destructor read that.
 */
#include "support/TestServer.h"
#include "data/AppError.h"
#include "data/ServerConnection.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>

namespace {
QString clusterAddress() {
    const QString fromEnvironment = qEnvironmentVariable("TOLVE_TEST_SERVER");
    return fromEnvironment.isEmpty() ? QStringLiteral(TOLVE_TEST_SERVER_DEFAULT) : fromEnvironment;
}
}

QString TestServer::clusterConninfo(const QString& database) {
    // The database is appended to the cluster's address, for example " dbname=postgres" for the
    // administrative connection.
    return QStringLiteral("%1 dbname=%2").arg(clusterAddress(), database);
}

void TestServer::endConnections(const QString& database) {
    ServerConnection admin(clusterConninfo(QStringLiteral("postgres")));
    // The database name goes in as parameter $1. pg_backend_pid() excludes this admin session, and
    // each termination waits up to 5000 ms.
    admin.query(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                               "WHERE datname = $1 AND pid <> pg_backend_pid()"),
                {database});
}

TestServer::TestServer() {
    static std::atomic<int> counter{0};
    // For example, process 4321's second fixture gets t_4321_2.
    const QString name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    try {
        ServerConnection admin(clusterConninfo(QStringLiteral("postgres")));
        // Neither can run inside the transaction that one text of two statements would make.
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        m_name = name;
    } catch (const AppError& e) {
        ADD_FAILURE() << "Serveur de test injoignable (CTest le démarre avant ces tests) : " << e.text().toStdString();
    }
}

TestServer::~TestServer() {
    // Nothing was created, so there is nothing to drop.
    if (m_name.isEmpty()) return;
    try {
        ServerConnection admin(clusterConninfo(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const AppError&) {
        // The cluster goes away at the end of the run, databases and all.
    }
}

QString TestServer::conninfo() const { return clusterConninfo(m_name); }

bool TestServer::waitForALockWait() const {
    ServerConnection watcher(conninfo());
    const auto waiting = [&] { return watcher.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")).toInt() > 0; };
    QElapsedTimer waited;
    waited.start();
    while (!waiting() && waited.elapsed() < 10000) QThread::msleep(5);
    return waiting();
}
