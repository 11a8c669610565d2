#include "core/ui/BackupRestoreCommands.h"
#include "core/DatabaseBackup.h"
#include "core/FileCopier.h"
#include "core/ServerBackup.h"
#include "core/ui/ProgressWindow.h"
#include "data/AppPaths.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "services/MessageService.h"
#include <QFileInfo>
#include <memory>

namespace BackupRestoreCommands {

namespace {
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
        progress.reset();
        Msg::error(e.text());
        return;
    }
    Msg::show(QStringLiteral("Sauvegarde terminée avec succès!") + QLatin1Char('\n') + QStringLiteral("Emplacement: ") +
              QFileInfo(destination).absoluteFilePath());
}

void reportRestore(const QString& autoBackupPath, bool reopened) {
    const QString autoBackupName = QFileInfo(autoBackupPath).fileName();
    if (reopened)
        Msg::show(QStringLiteral("Restauration terminée avec succès!") + QLatin1Char('\n') +
                  QStringLiteral("Sauvegarde automatique: ") + autoBackupName);
    else
        Msg::show(QStringLiteral("Erreur: la base de données restaurée n'a pas pu être ouverte correctement.") + QLatin1Char('\n') +
                  QStringLiteral("Sauvegarde automatique: ") + autoBackupName);
}

const QString kServerFilter = QStringLiteral("Sauvegardes PostgreSQL (*.dump);;Tous les fichiers (*.*)");

QString withDumpExtension(const QString& path) {
    return path.isEmpty() || !QFileInfo(path).suffix().isEmpty() ? path : path + QStringLiteral(".dump");
}

// On a server the database stays open: pg_dump reads it as it is at one moment.
void backupServer(const QString& conninfo) {
    QString destination = MessageService::instance().getSaveFileName(
        QStringLiteral("Enregistrer sous"), ServerBackup::proposedBackupName(Clock::now()), kServerFilter);
    if (destination.isEmpty()) return;
    destination = withDumpExtension(destination);
    backUpTo(destination, [&](BackupProgress* progress) { ServerBackup(conninfo, progress).backup(destination); });
}

void restoreServer(const QString& conninfo, const std::function<void()>& afterReopen) {
    const QString source = MessageService::instance().getOpenFileName(QStringLiteral("Ouvrir"), QString(), kServerFilter);
    if (source.isEmpty()) return;
    if (!MessageService::instance().warningYesNo(QStringLiteral("ATTENTION! La restauration va remplacer toutes les données actuelles.") +
                                                 QLatin1Char('\n') + QStringLiteral("Voulez-vous continuer?")))
        return;
    const QDateTime at = Clock::now();
    const QString autoBackup = AppPaths::dataFile(ServerBackup::autoBackupName(at));
    auto progress = showProgress(QStringLiteral("Restauration en cours..."), QString());
    // The program's own connection would keep the database from being replaced.
    DataModule1->closeAllData();
    QString failure;
    try {
        ServerBackup(conninfo, progress.get()).restore(source, autoBackup, at);
    } catch (const AppError& e) {
        failure = e.text();
    }
    const bool reopened = DataModule1->activateAllData();
    progress.reset();
    if (!failure.isEmpty()) {
        Msg::error(failure);
        return;
    }
    if (afterReopen) afterReopen();
    reportRestore(autoBackup, reopened);
}
}

void backupDatabase() {
    if (DataModule1 && !DataModule1->serverConnection().isEmpty()) {
        backupServer(DataModule1->serverConnection());
        return;
    }
    const QString database = AppPaths::databasePath();
    QString destination = MessageService::instance().getSaveFileName(
        QStringLiteral("Enregistrer sous"), DatabaseBackup::proposedBackupName(Clock::now()), DatabaseBackup::fileFilter());
    if (destination.isEmpty()) return;
    destination = DatabaseBackup::withDefaultExtension(destination);
    backUpTo(destination, [&](BackupProgress* progress) { DatabaseBackup(DataModule1, progress).backup(database, destination); });
}

void restoreDatabase(const std::function<void()>& afterReopen) {
    if (DataModule1 && !DataModule1->serverConnection().isEmpty()) {
        restoreServer(DataModule1->serverConnection(), afterReopen);
        return;
    }
    const QString database = AppPaths::databasePath();
    const QString source = MessageService::instance().getOpenFileName(QStringLiteral("Ouvrir"), QString(),
                                                                      DatabaseBackup::fileFilter());
    if (source.isEmpty()) return;
    // Checked before anything is closed or copied, so a wrong choice changes nothing.
    if (!DatabaseBackup::isTolveDatabase(source)) {
        Msg::show(QStringLiteral("Le fichier choisi n'est pas une base de données TOLVE : ") + source + QLatin1Char('\n') +
                  QStringLiteral("La restauration est annulée, aucune donnée n'a été modifiée."));
        return;
    }
    if (!MessageService::instance().warningYesNo(QStringLiteral("ATTENTION! La restauration va remplacer toutes les données actuelles.") +
                                                 QLatin1Char('\n') + QStringLiteral("Voulez-vous continuer?")))
        return;

    const QDateTime at = Clock::now();
    auto progress = showProgress(QStringLiteral("Restauration en cours..."), QString());
    DatabaseBackup::RestoreResult result;
    try {
        result = DatabaseBackup(DataModule1, progress.get()).restore(database, source, at);
    } catch (const AppError& e) {
        progress.reset();
        Msg::error(e.text());
        return;
    }
    if (afterReopen) afterReopen();
    reportRestore(result.autoBackupPath, result.reopened);
}

} // namespace BackupRestoreCommands
