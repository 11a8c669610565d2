/*
 * Supplies the save dialog's title, its filter with the .xlsx type first, and the proposed path:
 * the export's file name inside the given folder.
 */
#include "export/ExportFileChoice.h"
#include "export/PcPaieExport.h"
#include <QDir>
#include <QFileInfo>

namespace ExportFileChoice {

QString title() { return QStringLiteral("Enregistrer le fichier Excel"); }

QString filter() { return QStringLiteral("Fichiers Excel (*.xlsx);;Fichiers Excel 97-2003 (*.xls)"); }

QString proposedPath(const QString& folder, const ExportMonths& months, const QDateTime& now) {
    return QDir(folder).filePath(PcPaieExport::proposedFileName(months, now));
}

QString withDefaultExtension(const QString& chosen) {
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty()) return chosen;
    // A name ending in a dot, as "out.", has an empty suffix and becomes "out.xlsx" rather than
    // "out..xlsx".
    return chosen + (chosen.endsWith(QLatin1Char('.')) ? QStringLiteral("xlsx") : QStringLiteral(".xlsx"));
}

} // namespace ExportFileChoice
