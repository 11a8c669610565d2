/*
 * Creates a new database file at a path not yet taken. The schema and the caller's rows go into a
 * temporary file, and that file takes the path only at commit.
 */
#include "cli/NewDatabaseFile.h"
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include <QFileInfo>

void NewDatabaseFile::create(const QString& path, const std::function<void(Connection&)>& fill) {
    if (QFileInfo::exists(path)) throw AppError(QStringLiteral("le fichier existe déjà, il n'est pas écrasé : %1").arg(path));
    AtomicFile file(path);
    file.handOverToPathWriter();
    Connection c;
    c.createNew(file.temporaryPath());
    Schema::create(c);
    fill(c);
    c.close();
    file.commit();
}
