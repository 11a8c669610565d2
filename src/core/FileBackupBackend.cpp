/*
 * Adapts the BackupBackend interface to DatabaseBackup. The naming, filter and automatic-backup
 * calls forward to its static helpers, using the database path given at construction where a path
 * is needed. backup and restore each build a DatabaseBackup from the holder and the caller's
 * progress for that one call.
 */
#include "core/FileBackupBackend.h"
#include "core/DatabaseBackup.h"

QString FileBackupBackend::fileFilter() const { return DatabaseBackup::fileFilter(); }

QString FileBackupBackend::proposedBackupName(const QDateTime& at) const { return DatabaseBackup::proposedBackupName(at); }

QString FileBackupBackend::withDefaultExtension(const QString& path) const { return DatabaseBackup::withDefaultExtension(path); }

QString FileBackupBackend::autoBackupPath(const QDateTime& at) const { return DatabaseBackup::autoBackupPath(m_path, at); }

void FileBackupBackend::backup(const QString& destination, BackupProgress* progress) {
    DatabaseBackup(m_holder, progress).backup(m_path, destination);
}

QString FileBackupBackend::refusal(const QString& source) const {
    // An empty text means the file is accepted; any other text is the message shown instead of
    // restoring.
    if (DatabaseBackup::isTolveDatabase(source)) return QString();
    return QStringLiteral("Le fichier choisi n'est pas une base de données TOLVE : ") + source + QLatin1Char('\n') +
           QStringLiteral("La restauration est annulée, aucune donnée n'a été modifiée.");
}

FileBackupBackend::Restored FileBackupBackend::restore(const QString& source, const QDateTime& at, BackupProgress* progress) {
    const DatabaseBackup::RestoreResult r = DatabaseBackup(m_holder, progress).restore(m_path, source, at);
    // Only the automatic backup's path and the reopen flag are passed on from the restore result.
    return {r.autoBackupPath, r.reopened};
}
