/*
 * Backs up and restores the database file while the holder's data is closed. Every copy goes
 * through FileCopier, with progress texts derived from the bytes copied. Backup copies straight to
 * the destination. Restore first copies the live file to a timestamped automatic backup, then
 * copies the chosen source over the database, checked and journaled before it takes the database's
 * place. After a failure, the data is reopened only if it was open beforehand, and the error is
 * rethrown to the caller.
 */
#include "core/DatabaseBackup.h"
#include "data/Journal.h"
#include "core/FileCopier.h"
#include "data/Connection.h"
#include "data/DatabaseHolder.h"
#include "data/AppError.h"
#include "data/Regional.h"
#include "data/Schema.h"
#include <QFileInfo>

DatabaseBackup::DatabaseBackup(DatabaseHolder* database, BackupProgress* progress)
    : m_db(database), m_progress(progress) {}

QString DatabaseBackup::timeStamp(const QDateTime& at) {
    return Regional::formatDateTime(QStringLiteral("yyyymmdd_hhnnss"), at);
}

QString DatabaseBackup::proposedBackupName(const QDateTime& at) {
    return QStringLiteral("TOLVE_Backup_") + timeStamp(at) + QStringLiteral(".mdb");
}

QString DatabaseBackup::autoBackupPath(const QString& databasePath, const QDateTime& at) {
    // The automatic backup goes in the database's own folder, named after the moment passed in.
    return QFileInfo(databasePath).absolutePath() + QStringLiteral("/TOLVE_AutoBackup_") + timeStamp(at) +
           QStringLiteral(".mdb");
}

QString DatabaseBackup::withDefaultExtension(const QString& path) {
    // An empty path is returned as it is, and a name that already has any suffix keeps it:
    // "save.bak" stays, "save" becomes "save.mdb".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + QStringLiteral(".mdb");
}

QString DatabaseBackup::fileFilter() {
    return QStringLiteral("Microsoft Access Database (*.mdb);;All Files (*)");
}

std::optional<int> DatabaseBackup::percentage(qint64 copied, qint64 total) {
    // A total of 0 or less gives no percentage, which avoids dividing by zero for an empty source.
    if (total <= 0) return std::nullopt;
    // Halves round to even: 1 byte of 200 is 0.5, giving 0, while 3 of 200 is 1.5, giving 2.
    return int(Regional::roundHalfEven(double(copied) / double(total) * 100.0));
}

QString DatabaseBackup::backupProgressText(qint64 copied, qint64 total) {
    const auto pct = percentage(copied, total);
    if (!pct) return QString();
    // The byte count is grouped by thousands through Regional's number format.
    return QString::asprintf("Copie: %d%% - %s", *pct,
                             qUtf8Printable(Regional::formatFloat(QStringLiteral("#,###"), double(copied))));
}

QString DatabaseBackup::restoreProgressText(qint64 copied, qint64 total) {
    const auto pct = percentage(copied, total);
    return pct ? QString::asprintf("Restauration: %d%%", *pct) : QString();
}

bool DatabaseBackup::isTolveDatabase(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    try {
        // Only AppError is turned into false; a file that fails to open or lacks a table is simply
        // not a TOLVE database.
        Connection c;
        c.setDatabase(path);
        // Only looked at: the file the user chose keeps every byte, whatever its journal mode.
        c.openReadOnly();
        return Schema::hasAllTables(c);
    } catch (const AppError&) {
        return false;
    }
}

void DatabaseBackup::show(const QString& text) {
    if (m_progress) m_progress->setText(text);
}

void DatabaseBackup::processEvents() {
    if (m_progress) m_progress->processEvents();
}

void DatabaseBackup::closeData() {
    // Whether the data was open is recorded before closing, so a failed copy can restore exactly
    // that state.
    m_wasOpen = m_db && m_db->isConnected();
    if (m_db) m_db->closeAllData();
}

void DatabaseBackup::reopenAfterFailure() {
    // A program that started without its database is not asked to open it now.
    if (m_wasOpen) reopenData();
}

bool DatabaseBackup::reopenData() {
    return m_db && m_db->activateAllData();
}

void DatabaseBackup::backup(const QString& databasePath, const QString& destination) {
    closeData();
    try {
        show(QStringLiteral("Copie du fichier..."));
        processEvents();
        // The callback refreshes the text only for a non-empty source and lets the event loop run
        // after each chunk, so the progress window stays responsive.
        FileCopier::copy(databasePath, destination, [this](qint64 copied, qint64 total) {
            if (m_progress && total > 0) m_progress->setCopyText(backupProgressText(copied, total));
            processEvents();
        });
    } catch (...) {
        reopenAfterFailure();
        throw;
    }
    reopenData();
}

DatabaseBackup::RestoreResult DatabaseBackup::restore(const QString& databasePath, const QString& source,
                                                      const QDateTime& at) {
    RestoreResult result;
    // The automatic backup path is fixed before anything is closed and is returned even when
    // reopening fails.
    result.autoBackupPath = autoBackupPath(databasePath, at);
    show(QStringLiteral("Fermeture de la base de données..."));
    closeData();
    try {
        show(QStringLiteral("Création de la sauvegarde automatique..."));
        processEvents();
        // If this copy fails, the database itself has not been touched yet, so reopening restores
        // the prior state.
        FileCopier::copy(databasePath, result.autoBackupPath);

        show(QStringLiteral("Restauration des données..."));
        processEvents();
        const auto onChunk = [this](qint64 copied, qint64 total) {
            if (m_progress && total > 0) m_progress->setCopyText(restoreProgressText(copied, total));
            processEvents();
        };
        // The copy replaces the database only once it is whole and readable.
        const auto verify = [&source](const QString& copy) {
            // The error names the source the user chose, not the temporary copy being checked.
            if (!isTolveDatabase(copy))
                throw AppError(QStringLiteral("Le fichier \"%1\" n'est pas une base de données TOLVE.").arg(source));
            // The restore is an entry of the restored database's journal, there as soon as it is.
            Connection restored;
            restored.setDatabase(copy);
            // The copy is opened writable here, unlike in the check above, because the restore
            // entry is written into it.
            restored.open();
            Journal::recordRestore(restored, source);
        };
        FileCopier::copy(source, databasePath, onChunk, verify);
    } catch (...) {
        reopenAfterFailure();
        throw;
    }
    show(QStringLiteral("Réouverture de la base de données..."));
    // A failure to reopen is reported through reopened rather than thrown, since the restore
    // itself has completed.
    result.reopened = reopenData();
    return result;
}
