#include "cli/NewDatabaseFile.h"
#include "data/Connection.h"
#include "data/AppError.h"
#include "data/Schema.h"
#include <QFile>
#include <QFileInfo>

void NewDatabaseFile::create(const QString& path, const QString& tempSuffix, const std::function<void(Connection&)>& fill) {
    if (QFileInfo::exists(path)) throw AppError(QStringLiteral("le fichier existe déjà, il n'est pas écrasé : %1").arg(path));
    const QString temp = path + tempSuffix;
    QFile::remove(temp);
    try {
        Connection c;
        c.createNew(temp);
        Schema::create(c);
        fill(c);
        c.close();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw AppError(QStringLiteral("impossible de créer %1").arg(path));
    }
}
