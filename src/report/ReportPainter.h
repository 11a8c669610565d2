#pragma once
#include "report/PreparedPage.h"

class QPainter;

// The one routine that draws a prepared page, for the preview, the printer and the
// PDF alike. The page fills the painter's device from its top-left corner at the
// device's resolution (a preview zooms by giving its image a higher resolution);
// texts go through Qt's text layout, so Arabic is shaped and runs right to left, in
// Noto Naskh Arabic whatever face the box names.
class PdfTextRecord;

namespace ReportPainter {

// `record`, when given (a PDF being written), hears of the glyphs drawn for Arabic text.
void paintPage(const PreparedPage& page, QPainter& painter, PdfTextRecord* record = nullptr);

// "Arial" stands for Liberation Sans, which has the same metrics, wherever the
// system would otherwise pick another face. Called by paintPage; harmless twice.
void registerFontSubstitutes();

} // namespace ReportPainter
