/*
 * Both commands use the data module's backend when DataModule1 exists, or else a FileBackupBackend
 * on the default database path with no holder, owned by a local unique_ptr for the call. Backup
 * asks for a destination, adds the default extension, copies under a progress window and reports
 * the absolute path. Restore asks for a source, shows any refusal, asks for confirmation, then
 * restores under the window with one timestamp. It closes the window, runs the caller's callback
 * and reports the outcome. Only AppError is caught and shown, after the window is destroyed.
 */
#include "core/ui/BackupRestoreCommands.h"
#include "core/DatabaseBackup.h"
#include "core/FileBackupBackend.h"
#include "core/FileCopier.h"
#include "core/ui/ProgressWindow.h"
#include "data/AppPaths.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "services/MessageService.h"
#include <QFileInfo>
#include <memory>

namespace BackupRestoreCommands {

namespace {
// Showing and repainting at once makes the window visible before a copy blocks the event loop.
std::unique_ptr<ProgressWindow> showProgress(const QString& caption, const QString& text) {
    auto window = std::make_unique<ProgressWindow>(caption, text);
    window->show();
    window->repaint();
    return window;
}
}

namespace {
// The copy under the progress window, then its outcome said.
void backUpTo(const QString& destination, const std::function<void(BackupProgress*)>& copy) {
    auto progress = showProgress(QStringLiteral("Sauvegarde en cours..."), QStringLiteral("Préparation..."));
    try {
        copy(progress.get());
    } catch (const AppError& e) {
        // The application-modal window is destroyed first, so it does not sit over the error
        // message.
        progress.reset();
        Msg::error(e.text());
        return;
    }
    // The success message is reached only when the copy returned without throwing.
    Msg::show(QStringLiteral("Sauvegarde terminée avec succès!") + QLatin1Char('\n') + QStringLiteral("Emplacement: ") +
              QFileInfo(destination).absoluteFilePath());
}

void reportRestore(const QString& autoBackupPath, bool reopened) {
    // Both outcomes name only the automatic backup's file name, without its folder.
    const QString autoBackupName = QFileInfo(autoBackupPath).fileName();
    if (reopened)
        Msg::show(QStringLiteral("Restauration terminée avec succès!") + QLatin1Char('\n') +
                  QStringLiteral("Sauvegarde automatique: ") + autoBackupName);
    else
        Msg::show(QStringLiteral("Erreur: la base de données restaurée n'a pas pu être ouverte correctement.") + QLatin1Char('\n') +
                  QStringLiteral("Sauvegarde automatique: ") + autoBackupName);
}

// The data module's, or a copy of the file beside the program when there is none.
std::unique_ptr<BackupBackend> fallbackBackend() { return std::make_unique<FileBackupBackend>(AppPaths::databasePath(), nullptr); }
}

void backupDatabase() {
    std::unique_ptr<BackupBackend> fallback;
    // fallback is assigned inside the condition so it owns the created backend until the function
    // returns, keeping backend valid.
    BackupBackend* backend = DataModule1 ? &DataModule1->backupBackend() : (fallback = fallbackBackend()).get();
    QString destination = MessageService::instance().getSaveFileName(
        QStringLiteral("Enregistrer sous"), backend->proposedBackupName(Clock::now()), backend->fileFilter());
    // An empty name means the dialog was cancelled.
    if (destination.isEmpty()) return;
    // The extension is added before copying, so the message shows the file's final name.
    destination = backend->withDefaultExtension(destination);
    // The lambda captures backend and destination by reference; backUpTo calls it before
    // returning.
    backUpTo(destination, [&](BackupProgress* progress) { backend->backup(destination, progress); });
}

void restoreDatabase(const std::function<void()>& afterReopen) {
    std::unique_ptr<BackupBackend> fallback;
    BackupBackend* backend = DataModule1 ? &DataModule1->backupBackend() : (fallback = fallbackBackend()).get();
    const QString source = MessageService::instance().getOpenFileName(QStringLiteral("Ouvrir"), QString(), backend->fileFilter());
    if (source.isEmpty()) return;
    // Checked before anything is closed or copied, so a wrong choice changes nothing.
    if (const QString refusal = backend->refusal(source); !refusal.isEmpty()) {
        Msg::show(refusal);
        return;
    }
    if (!MessageService::instance().warningYesNo(QStringLiteral("ATTENTION! La restauration va remplacer toutes les données actuelles.") +
                                                 QLatin1Char('\n') + QStringLiteral("Voulez-vous continuer?")))
        return;

    // The time is read once, before the window opens, and passed to restore.
    const QDateTime at = Clock::now();
    auto progress = showProgress(QStringLiteral("Restauration en cours..."), QString());
    BackupBackend::Restored result;
    try {
        result = backend->restore(source, at, progress.get());
    } catch (const AppError& e) {
        progress.reset();
        Msg::error(e.text());
        return;
    }
    // The window goes before the callback and the message, so other windows take input again.
    progress.reset();
    if (afterReopen) afterReopen();
    reportRestore(result.autoBackupPath, result.reopened);
}

} // namespace BackupRestoreCommands
