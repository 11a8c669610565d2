list(APPEND BASE_SOURCES
  core/FileCopier.cpp
  core/DatabaseBackup.cpp
  core/Headcount.cpp
  core/WorkingHours.cpp)
list(APPEND GUI_SOURCES
  core/ProgressWindow.cpp
  core/BackupRestoreCommands.cpp
  core/UConfig.cpp)
