#include "data/DatabaseCopy.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/NewDatabaseFile.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include <QFileInfo>

namespace DatabaseCopy {

bool namesServer(const QString& target) { return looksLikeServer(target); }

QString createOnServer(const QString& conninfo) {
    ServerConnection server(conninfo);
    ServerSchema::create(server);
    return server.describe();
}

QString fileToEmptyServer(Connection& file, const QString& conninfo) {
    ServerConnection server(conninfo);
    if (ServerSchema::tableCount(server) > 0)
        throw AppError(QStringLiteral("La %1 contient déjà des tables du programme : elle n'a pas été modifiée.").arg(server.describe()));
    DataTransfer::fileToServer(file, server, false);
    return server.describe();
}

DataTransfer::Report copy(const QString& from, const QString& to, bool replace, QString& target) {
    DataTransfer::Report report;
    if (looksLikeServer(to)) {
        Connection file;
        file.setDatabase(from);
        file.open();
        ServerConnection server(to);
        report = DataTransfer::fileToServer(file, server, replace);
        target = server.describe();
        return report;
    }
    ServerConnection server(from);
    if (QFileInfo::exists(to) && replace) {
        // A whole new file takes the old one's place, as every writer's output does:
        // whatever fails, the old file stays whole and no journal is left beside it.
        // The old one is held meanwhile, so that no write reaches it to be lost.
        Connection old;
        old.setDatabase(to);
        old.open();
        old.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        NewDatabaseFile::replace(to, [&](Connection& c) { report = DataTransfer::serverToFile(server, c, false); });
    } else if (QFileInfo::exists(to)) {
        Connection file;
        file.setDatabase(to);
        file.open();
        report = DataTransfer::serverToFile(server, file, false);
    } else {
        NewDatabaseFile::create(to, [&](Connection& c) { report = DataTransfer::serverToFile(server, c, false); });
    }
    target = to;
    return report;
}

} // namespace DatabaseCopy
