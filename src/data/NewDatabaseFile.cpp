/*
 * Creates a database file through an AtomicFile: the connection builds the schema and the caller's
 * content at the temporary path, and commit puts the file at the requested path only after the
 * connection has closed. An AppError raised while building is rethrown with the requested path in
 * place of the temporary one. create and replace differ only in whether an existing file is
 * refused.
 */
#include "data/NewDatabaseFile.h"
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/SystemError.h"
#include <QFileInfo>
#include <cerrno>

namespace {

[[noreturn]] void refuse(const QString& path, const QString& reason) {
    throw AppError(QStringLiteral("Impossible de créer la base de données %1. %2").arg(SystemError::quoted(path), reason));
}

// The checks come before anything is written: an empty path, a folder, or an existing file when
// not replacing.
void build(const QString& path, const std::function<void(Connection&)>& fill, bool replacing) {
    if (path.isEmpty()) throw AppError(QStringLiteral("Impossible de créer la base de données : aucun chemin n'est donné."));
    const QFileInfo info(path);
    if (info.isDir()) refuse(path, SystemError::text(EISDIR));
    if (info.exists() && !replacing) refuse(path, QStringLiteral("Le fichier existe déjà, il n'est pas écrasé."));
    AtomicFile file(path);
    file.handOverToPathWriter();
    try {
        Connection c;
        c.createNew(file.temporaryPath());
        Schema::create(c);
        fill(c);
        // The connection is closed before commit, so the file is complete when it takes its place.
        c.close();
    } catch (const AppError& e) {
        // The engine names the temporary file; the user knows the one asked for.
        refuse(path, QString(e.text()).replace(SystemError::quoted(file.temporaryPath()), SystemError::quoted(path)));
    }
    // Reached only when building threw nothing, since refuse always throws.
    file.commit();
}

} // namespace

void NewDatabaseFile::create(const QString& path, const std::function<void(Connection&)>& fill) { build(path, fill, false); }

void NewDatabaseFile::replace(const QString& path, const std::function<void(Connection&)>& fill) { build(path, fill, true); }
