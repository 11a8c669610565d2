/*
 * Builds and reads back the "code - label" texts of the look-up lists. entry joins a code and a
 * label, while codeOf and indexOfCode cut an entry at the first separator. read walks a dataset to
 * produce one entry per row, and codeSurvivesEntry checks that round trip before a code is saved.
 */
#include "reference/LookupEntries.h"
#include "data/Dataset.h"

namespace LookupEntries {

namespace {
// Only A to Z are lowered, so 'É' and 'é' still differ.
QChar foldAscii(QChar c) { return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + (u'a' - u'A')) : c; }
}

QString entry(const QString& code, const QString& label) { return code + separator() + label; }

QString codeOf(const QString& entry) {
    const qsizetype at = entry.indexOf(separator());
    return at < 0 ? entry : entry.left(at);
}

// The round trip uses an empty label. "AB" gives "AB - " and comes back as "AB". "A -" gives "A -
// - ", which is cut at index 1 to "A", so it fails.
bool codeSurvivesEntry(const QString& code) { return codeOf(entry(code, QString())) == code; }

int indexOfCode(const QStringList& entries, const QString& storedCode) {
    if (storedCode.isEmpty()) return -1;
    const QString code = storedCode.trimmed();
    for (int i = 0; i < entries.size(); ++i) {
        const qsizetype at = entries[i].indexOf(separator());
        // A stored " CDI " matches "CDI - Contrat" once trimmed; the entry side is compared
        // untrimmed.
        if (at >= 0 && entries[i].left(at) == code) return i;
    }
    return -1;
}

int indexIgnoringAsciiCase(const QStringList& entries, const QString& value) {
    for (int i = 0; i < entries.size(); ++i) {
        const QString& e = entries[i];
        if (e.size() != value.size()) continue;
        bool same = true;
        for (qsizetype k = 0; k < e.size() && same; ++k) same = foldAscii(e[k]) == foldAscii(value[k]);
        if (same) return i;
    }
    return -1;
}

QStringList read(Dataset* dataset, const QString& codeField, const QString& labelField) {
    QStringList entries;
    if (!dataset || !dataset->active() || dataset->isEmpty()) return entries;
    const int keep = dataset->recNo();
    dataset->disableControls();
    try {
        for (dataset->first(); !dataset->eof(); dataset->next())
            entries << entry(dataset->fieldByName(codeField).asString(), dataset->fieldByName(labelField).asString());
        dataset->setRecNo(keep);
    } catch (...) {
        // enableControls runs on success and here before rethrowing, so the displays are never
        // left suspended.
        dataset->enableControls();
        throw;
    }
    dataset->enableControls();
    return entries;
}

} // namespace LookupEntries
