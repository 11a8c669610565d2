/*
 * Runs the export in order: it loads the rubrics, prepares and opens the target dataset, asks for
 * a file only once rows exist, then writes headings and one workbook row per record. Each early
 * exit and each AppError becomes an ExportOutcome whose kind and message say where it stopped.
 * Progress is reported before each step and after each row.
 */
#include "export/PcPaieExport.h"
#include "data/AppError.h"
#include "data/QueryDataset.h"
#include "export/ExportDatasets.h"
#include "export/ExportProgress.h"
#include "export/ExportRubrics.h"
#include "export/ExportWorkbook.h"
#include <QFileInfo>

namespace {

// Only kind and message are set; fileName, rows and rubrics keep their defaults.
ExportOutcome ended(ExportOutcome::Kind kind, const QString& message) {
    ExportOutcome o;
    o.kind = kind;
    o.message = message;
    return o;
}

} // namespace

ExportOutcome PcPaieExport::run(QueryDataset& target, const ExportRequest& request, const ChooseFile& chooseFile,
                                const Progress& progress) {
    using Kind = ExportOutcome::Kind;
    auto step = [&](const ExportProgress::Step& s) {
        if (progress) progress(s.position, QString::fromLatin1(s.text));
    };

    step(ExportProgress::LoadingRubrics);
    QStringList rubrics;
    try {
        // A dataset without a connection is reported like a failed query, named in the message.
        if (!target.connection()) throw AppError(QStringLiteral("%1 : aucune connexion").arg(target.name()));
        rubrics = ExportRubrics::load(*target.connection());
    } catch (const AppError& e) {
        return ended(Kind::QueryFailed, QStringLiteral("Erreur: ") + e.text());
    }
    // With no rubric there is no figure column, so the export stops before the export query is
    // prepared.
    if (rubrics.isEmpty()) return ended(Kind::NoRubric, QStringLiteral("Aucune rubrique trouvee dans NATURE_ABS"));

    step(ExportProgress::BuildingQuery);
    ExportDatasets::prepare(target, request.year, request.months, request.allowance, rubrics);

    step(ExportProgress::RunningQuery);
    try {
        target.open();
    } catch (const AppError& e) {
        return ended(Kind::QueryFailed, QStringLiteral("Erreur: ") + e.text());
    }
    if (target.isEmpty()) return ended(Kind::NoData, QStringLiteral("Aucune donnee trouvee pour la periode selectionnee"));
    const int total = target.recordCount();

    step(ExportProgress::PreparingWorkbook);
    // A missing chooser counts as a cancel, the same as an empty name.
    const QString chosen = chooseFile ? chooseFile() : QString();
    if (chosen.isEmpty()) return ended(Kind::Cancelled, QStringLiteral("Export annule"));
    // This absolute name is the one used for the workbook and reported in every later outcome.
    const QString fileName = QFileInfo(chosen).absoluteFilePath();

    try {
        step(ExportProgress::CreatingWorkbook);
        // The workbook exists only inside the try: leaving it early destroys the workbook without
        // save, so nothing appears under the chosen name.
        ExportWorkbook book(fileName);
        step(ExportProgress::WritingHeadings);
        QStringList headings;
        // The headings are the dataset's field names, so the column order follows the query's
        // select list.
        for (const FieldDef& f : target.fieldDefs()) headings << f.name;
        book.writeHeadings(headings);
        // n counts from 1, so after the last row the position is exactly 90.
        for (int n = 1; n <= total; ++n) {
            book.writeRow(target.visibleRow(n - 1));
            if (progress) progress(ExportProgress::rowPosition(n, total), ExportProgress::rowText(n, total));
        }
        step(ExportProgress::Formatting);
        book.finish();
        step(ExportProgress::Saving);
        book.save();
    } catch (const AppError& e) {
        ExportOutcome o = ended(Kind::WriteFailed, QStringLiteral("Erreur: ") + e.text());
        // A write failure still carries the file name so the message can be tied to the file.
        o.fileName = fileName;
        return o;
    }
    step(ExportProgress::Done);

    ExportOutcome o;
    o.kind = Kind::Written;
    o.fileName = fileName;
    o.rows = total;
    o.rubrics = int(rubrics.size());
    o.message = completionText(fileName, total, o.rubrics, request.year, request.months.namesText());
    return o;
}

QString PcPaieExport::completionText(const QString& fileName, int rows, int rubrics, int year, const QString& monthNames) {
    const QStringList lines = {
        QStringLiteral("Export termine avec succes !"),
        QString(),
        QStringLiteral("Fichier: ") + fileName,
        QStringLiteral("Salaries: ") + QString::number(rows),
        QStringLiteral("Rubriques: ") + QString::number(rubrics),
        QStringLiteral("Annee: ") + QString::number(year),
        QStringLiteral("Mois: ") + monthNames,
    };
    // The lines are joined with CR LF, and the empty second line leaves a blank line after the
    // title.
    return lines.join(QStringLiteral("\r\n"));
}

QString PcPaieExport::proposedFileName(const ExportMonths& months, const QDateTime& now) {
    return QStringLiteral("Export_VERS_PC_PAIE_") + months.namesText() + QLatin1Char('_') +
           now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}
