#pragma once
#include "export/ExportMonths.h"
#include <QDateTime>
#include <QString>
#include <functional>

class QueryDataset;

// What the user asked for.
struct ExportRequest {
    int year = 0;
    ExportMonths months;
    double allowance = 22;
};

// How an export ended, and the message the dialog shows for it.
struct ExportOutcome {
    enum class Kind { Written, NoRubric, QueryFailed, NoData, Cancelled, WriteFailed };
    Kind kind = Kind::Written;
    QString message;    // for Written, the completion message
    QString fileName;   // the workbook's full name, once chosen
    int rows = 0;       // rows written
    int rubrics = 0;
};

// The month-end export to PC PAIE, in the ten steps its dialog shows: the rubric
// list, the export query (its text, values and result kept by the target dataset,
// the data module's FDQueryPCPAIE), the file, then the workbook row by row.
class PcPaieExport {
public:
    // position 0 to 100 and the step's text; the dialog adds " (position/100)".
    using Progress = std::function<void(int position, const QString& text)>;
    // Asked once the figures are known; an empty name means the user cancelled.
    using ChooseFile = std::function<QString()>;

    // Database and file failures end in an outcome, never in an exception.
    static ExportOutcome run(QueryDataset& target, const ExportRequest& request, const ChooseFile& chooseFile,
                             const Progress& progress = {});

    // The seven lines of the completion message, separated by CR LF.
    static QString completionText(const QString& fileName, int rows, int rubrics, int year, const QString& monthNames);
    // "Export_VERS_PC_PAIE_Janvier_Fevrier_20260131_174502", to which the save dialog adds the extension.
    static QString proposedFileName(const ExportMonths& months, const QDateTime& now);
};
