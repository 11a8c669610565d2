#pragma once
#include "report/PreparedPage.h"
#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QTextOption>
#include <optional>

class PdfTextRecord;
class QPainter;

// One text in its box, in device units. A text that fits is drawn as Qt lays it out,
// where the template put it. One that does not is never cut through its glyphs: it is
// printed smaller when its style allows (down to TextStyle::shrinkTo), as large as it
// then fits whole; otherwise, or when even the smallest size is too large, it is broken
// where it must be and only the lines that fit are printed, whole (the first ones, the
// last with keepLastLines, or those the vertical alignment keeps).
namespace BoxText {

struct Faces {
    QFont face;        // the face the text is drawn in (with the Arabic face for Arabic)
    QFont pitchFace;   // the box's own face, whose lines set the pitch of wrapped Arabic
    bool arabic = false;
    std::optional<QFontMetricsF> metrics;   // of `face` on the device painted, made once a page
};

// `record`, when given (a PDF being written), hears of the glyphs of Arabic text.
void draw(QPainter& painter, const QRectF& box, const QString& text, const TextStyle& style, const Faces& faces,
          const QTextOption& option, PdfTextRecord* record = nullptr);

// The size a text is printed at in its box (its style's when it fits), and the lines
// printed, as `draw` prints them.
double pointSizeFor(const QRectF& box, const QString& text, const TextStyle& style, const Faces& faces,
                    const QTextOption& option, QPaintDevice* device);
QStringList linesShown(const QRectF& box, const QString& text, const TextStyle& style, const Faces& faces,
                       const QTextOption& option, QPaintDevice* device);

} // namespace BoxText
