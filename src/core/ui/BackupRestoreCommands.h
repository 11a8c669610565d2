#pragma once
#include <functional>

// The "Outils" menu's backup and restore: dialogs, progress window and messages
// around DatabaseBackup.
namespace BackupRestoreCommands {

void backupDatabase();
// afterReopen runs once the restored database is open again (or failed to open),
// before the outcome is told: the caller shows what the restored data hold.
void restoreDatabase(const std::function<void()>& afterReopen = {});

} // namespace BackupRestoreCommands
