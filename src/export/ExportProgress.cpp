/*
 * Maps rows written to bar positions from 30 to 90, and formats the texts the dialog shows.
 */
#include "export/ExportProgress.h"

namespace ExportProgress {

int rowPosition(int written, int total) {
    if (total <= 0) return 30;
    const qint64 scaled = qint64(written) * 60;
    qint64 whole = scaled / total;
    const qint64 twiceRest = (scaled % total) * 2;
    // Halves go to the even number: after 1 row of 8, 60/8 is 7 rest 4. Twice 4 equals 8 and 7 is
    // odd, so the result is 8, position 38.
    if (twiceRest > total || (twiceRest == total && whole % 2 != 0)) ++whole;   // 30 is even: whole decides
    return 30 + int(whole);
}

QString rowText(int written, int total) {
    return QStringLiteral("Export des salaries... (%1/%2)").arg(written).arg(total);
}

QString label(int position, const QString& text) {
    return QStringLiteral("%1 (%2/%3)").arg(text, QString::number(position), QString::number(Maximum));
}

} // namespace ExportProgress
