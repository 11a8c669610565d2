/*
 * Fits ServerBackup to the BackupBackend interface: each call builds a ServerBackup over the
 * stored connection text and the caller's progress, and restore closes the holder's data around
 * the replacement and opens it again afterwards.
 */
#include "data/ServerBackupBackend.h"
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "data/DatabaseHolder.h"
#include "data/ServerBackup.h"
#include <QFileInfo>

QString ServerBackupBackend::fileFilter() const { return QStringLiteral("Sauvegardes PostgreSQL (*.dump);;Tous les fichiers (*.*)"); }

QString ServerBackupBackend::proposedBackupName(const QDateTime& at) const { return ServerBackup::proposedBackupName(at); }

QString ServerBackupBackend::withDefaultExtension(const QString& path) const {
    // An empty path stays empty and a path with any suffix is kept: "x" becomes "x.dump", "x.bak"
    // stays "x.bak".
    return path.isEmpty() || !QFileInfo(path).suffix().isEmpty() ? path : path + QStringLiteral(".dump");
}

QString ServerBackupBackend::autoBackupPath(const QDateTime& at) const {
    return AppPaths::dataFile(ServerBackup::autoBackupName(at));
}

// The database stays open: pg_dump reads it as it is at one moment.
void ServerBackupBackend::backup(const QString& destination, BackupProgress* progress) {
    ServerBackup(m_conninfo, progress).backup(destination);
}

ServerBackupBackend::Restored ServerBackupBackend::restore(const QString& source, const QDateTime& at, BackupProgress* progress) {
    Restored result;
    result.autoBackupPath = autoBackupPath(at);
    // The program's own connection would keep the database from being replaced.
    if (m_holder) m_holder->closeAllData();
    QString failure;
    // An AppError's text is held so the data is opened again before it is thrown anew.
    try {
        ServerBackup(m_conninfo, progress).restore(source, result.autoBackupPath, at);
    } catch (const AppError& e) {
        failure = e.text();
    }
    // False when there is no holder.
    result.reopened = m_holder && m_holder->activateAllData();
    if (!failure.isEmpty()) throw AppError(failure);
    return result;
}
