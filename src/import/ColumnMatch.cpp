/*
 * Pairs a sheet's headers with a table's columns. Every header and every candidate name is folded
 * to lowercase letters and digits before comparing. match then walks the table's columns twice,
 * first by field name and template header, then by captions, and claims each sheet column at most
 * once. missingRequired reads the resulting mapping and lists the required columns that were left
 * at -1.
 */
#include "import/ColumnMatch.h"

namespace ColumnMatch {

QString folded(const QString& text) {
    // NFKD splits an accented letter into its base letter and a combining mark, so the loop below
    // can drop the mark: "é" becomes "e" followed by U+0301.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Spaces, underscores, apostrophes and colons fail this test, and so do combining accents,
        // so "NOM_A" folds to "noma".
        if (c.isLetterOrNumber() && c.category() != QChar::Mark_NonSpacing) out += c.toLower();
    }
    return out;
}

QList<int> match(const ImportTable& table, const QVariantList& headers) {
    QStringList sheet;
    for (const QVariant& h : headers) sheet << folded(h.toString());
    QList<int> mapping(table.columns.size(), -1);
    // indexOf finds only the first equal header. When a sheet repeats a header, the later copy is
    // never matched.
    QList<bool> used(sheet.size(), false);
    // The column's own name and its template header first, the windows' captions next,
    // so "Code" goes to the code of a table that also knows "Code NA".
    for (int pass = 0; pass < 2; ++pass) {
        for (int c = 0; c < table.columns.size(); ++c) {
            // A column matched in the first pass keeps that match. The second pass only tries
            // columns still at -1.
            if (mapping[c] >= 0) continue;
            const ImportColumn& col = table.columns[c];
            QStringList names;
            if (pass == 0) names = {col.field, col.header};
            else names = col.captions;
            for (const QString& name : names) {
                const QString f = folded(name);
                // A name made only of punctuation folds to empty. Skipping it stops it from
                // matching an empty or punctuation-only header.
                if (f.isEmpty()) continue;
                const qsizetype at = sheet.indexOf(f);
                if (at >= 0 && !used[at]) {
                    mapping[c] = int(at);
                    used[at] = true;
                    break;
                }
            }
        }
    }
    return mapping;
}

QStringList missingRequired(const ImportTable& table, const QList<int>& mapping) {
    QStringList missing;
    for (int c = 0; c < table.columns.size(); ++c)
        if (table.columns[c].required && (c >= mapping.size() || mapping[c] < 0)) missing << table.columns[c].header;
    return missing;
}

} // namespace ColumnMatch
