#include "core/ui/BackupRestoreCommands.h"
#include "core/DatabaseBackup.h"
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
std::unique_ptr<ProgressWindow> showProgress(const QString& caption, const QString& text) {
    auto window = std::make_unique<ProgressWindow>(caption, text);
    window->show();
    window->repaint();
    return window;
}
}

void backupDatabase() {
    const QString database = AppPaths::databasePath();
    QString destination = MessageService::instance().getSaveFileName(
        QStringLiteral("Enregistrer sous"), DatabaseBackup::proposedBackupName(Clock::now()), DatabaseBackup::fileFilter());
    if (destination.isEmpty()) return;
    destination = DatabaseBackup::withDefaultExtension(destination);

    auto progress = showProgress(QStringLiteral("Sauvegarde en cours..."), QStringLiteral("Préparation..."));
    try {
        DatabaseBackup(DataModule1, progress.get()).backup(database, destination);
    } catch (const AppError& e) {
        progress.reset();
        Msg::error(e.text());
        return;
    }
    Msg::show(QStringLiteral("Sauvegarde terminée avec succès!") + QLatin1Char('\n') + QStringLiteral("Emplacement: ") +
              QFileInfo(destination).absoluteFilePath());
}

void restoreDatabase(const std::function<void()>& afterReopen) {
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
    const QString autoBackupName = QFileInfo(result.autoBackupPath).fileName();
    if (result.reopened)
        Msg::show(QStringLiteral("Restauration terminée avec succès!") + QLatin1Char('\n') +
                  QStringLiteral("Sauvegarde automatique: ") + autoBackupName);
    else
        Msg::show(QStringLiteral("Erreur: la base de données restaurée n'a pas pu être ouverte correctement.") + QLatin1Char('\n') +
                  QStringLiteral("Sauvegarde automatique: ") + autoBackupName);
}

} // namespace BackupRestoreCommands
