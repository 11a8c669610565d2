#pragma once
#include "report/PreparedPage.h"
#include "report/ReportSources.h"
#include <QString>
#include <functional>

class PreparedDocument;

// PDF output, painted by ReportPainter like the preview, fonts embedded so the file
// shows the same anywhere. The file is written beside its target and takes its name
// only once complete: an earlier file stays as it was until then, and a failed run
// leaves nothing behind. Errors are AppError.
namespace ReportPdf {

// Lays the document out and paints it page by page, holding one page at a time.
// Returns the number of pages; pageWritten, when given, hears of each page.
int write(const QString& path, const ReportTemplate& reportTemplate, const ReportSources& sources,
          const std::function<void(int page)>& pageWritten = {});

// The pages of a prepared document.
void write(const QString& path, const PreparedReport& report);

// The pages of a document, laid out as they are written (the preview's export).
// `keepGoing`, when given, hears of each page before it is written; when it declines,
// nothing is written and false is returned.
bool write(const QString& path, PreparedDocument& document, const std::function<bool(int page)>& keepGoing = {});

} // namespace ReportPdf
