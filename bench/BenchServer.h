#pragma once
#include "data/Connection.h"
#include "data/DataTransfer.h"
#include "data/ServerConnection.h"
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

// The benchmarks' throwaway PostgreSQL cluster (Unix socket only), and the generated
// companies copied to it.
// Started on first use, stopped when the bench ends.
class BenchServer {
public:
    static BenchServer& instance() {
        static BenchServer server;
        return server;
    }
    QString conninfo(const QString& database) const {
        return QStringLiteral("host=%1 user=tolve dbname=%2").arg(m_dir, database);
    }
    // A new empty database.
    QString fresh(const QString& name) {
        ServerConnection admin(conninfo(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        return conninfo(name);
    }

private:
    BenchServer() : m_dir(QStringLiteral("/tmp/tolve-pg-bench-%1").arg(QCoreApplication::applicationPid())) {
        if (QProcess::execute(QStringLiteral(TOLVE_CLUSTER_SCRIPT), {QStringLiteral("start"), m_dir}) != 0) {
            fprintf(stderr, "Le serveur de mesure n'a pas démarré.\n");
            std::exit(1);
        }
    }
    ~BenchServer() { QProcess::execute(QStringLiteral(TOLVE_CLUSTER_SCRIPT), {QStringLiteral("stop"), m_dir}); }
    QString m_dir;
};

// The generated company at `path` copied to a new server database `name`; its connection text.
inline QString copyToServer(const QString& path, const QString& name) {
    const QString target = BenchServer::instance().fresh(name);
    Connection file;
    file.setDatabase(path);
    file.open();
    ServerConnection server(target);
    DataTransfer::fileToServer(file, server, false);
    server.exec(QStringLiteral("ANALYZE"));
    return target;
}

// The generated company at `path`, copied once to a server database of its own.
inline QString serverCopyOf(const QString& path) {
    static QMap<QString, QString> copies;
    if (copies.contains(path)) return copies[path];
    return copies[path] = copyToServer(path, QStringLiteral("copy_%1").arg(copies.size() + 1));
}

