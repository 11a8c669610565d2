#pragma once
#include <QString>
#include <QStringList>

// The folder of the mission report files in the data folder (rapports/missions/)
// and what the report browser makes of it: the entries it lists, the placeholders it
// shows instead, and the file name a new template takes.
namespace MissionReportFolder {

inline const QString kNoReports = QStringLiteral("Aucun rapport disponible");
inline const QString kFolderCreated = QStringLiteral("Aucun rapport - dossier créé");

// The data folder + "rapports/missions/", with its trailing separator.
QString path();

// The files of the folder itself: ".fr3" templates first, then ".fp3" prepared pages,
// each group by name without regard to case; the extensions match without regard to
// case. An existing folder without such a file gives kNoReports; a missing folder is
// created, with any missing parent, and gives kFolderCreated. Throws AppError when the
// folder cannot be created or read.
QStringList entries(const QString& folder);

bool isPlaceholder(const QString& entry);
// Prepared pages (".fp3" in any case) rather than a template.
bool isPrepared(const QString& entry);

// The file name of a new template: ".fr3" appended unless the name already ends so
// (with this very case): "Missions 2026" -> "Missions 2026.fr3", "Ordre.fr3" kept,
// "Ordre.FR3" -> "Ordre.FR3.fr3".
QString templateFileName(const QString& name);

// Why a name cannot be a file of the folder (it would lead out of it), or nothing.
QString nameProblem(const QString& name);

} // namespace MissionReportFolder
