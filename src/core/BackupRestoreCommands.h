#pragma once

// The "Outils" menu's backup and restore: dialogs, progress window and messages
// around DatabaseBackup.
namespace BackupRestoreCommands {

void backupDatabase();
// Reloads the main window's dashboard after the restored database is reopened.
void restoreDatabase();

} // namespace BackupRestoreCommands
