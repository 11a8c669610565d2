#pragma once
#include <QDateTime>
#include <QString>

class ExportMonths;

// The save dialog of the export: its title, its two file types (the first one chosen),
// the name it proposes in the executable's folder, and the extension a bare name gets.
namespace ExportFileChoice {

QString title();    // "Enregistrer le fichier Excel"
QString filter();   // the workbook first, then the 97-2003 workbook
// The folder, then "Export_VERS_PC_PAIE_" + month names + "_" + now as yyyymmdd_hhnnss.
QString proposedPath(const QString& folder, const ExportMonths& months, const QDateTime& now);
// A chosen name without an extension gets ".xlsx"; an empty one (cancelled) stays empty.
QString withDefaultExtension(const QString& chosen);

} // namespace ExportFileChoice
