/*
 * Writes the import templates. Each table's workbook has one sheet named after its title, a
 * heading row of its columns' headers, then as many example rows as its longest example list has
 * values; writeAll puts all six into one folder under fileName's names.
 */
#include "import/ImportTemplate.h"
#include "export/SheetWorkbook.h"
#include <QDir>

namespace ImportTemplate {

QString fileName(const ImportTable& table) { return QStringLiteral("modele_%1.xlsx").arg(table.key); }

void write(const ImportTable& table, const QString& path) {
    QStringList headings;
    int examples = 0;
    for (const ImportColumn& c : table.columns) {
        headings << c.header;
        examples = std::max(examples, int(c.examples.size()));
    }
    SheetWorkbook book(path);
    book.addSheet(table.title, headings);
    for (int r = 0; r < examples; ++r) {
        QVariantList row;
        for (const ImportColumn& c : table.columns) {
            const QString v = c.examples.value(r);
            // QStringList::value gives an empty string past a list's end, and an empty example
            // becomes an empty cell rather than an empty text.
            row << (v.isEmpty() ? QVariant() : QVariant(v));
        }
        book.writeRow(row);
    }
    book.save();
}

QStringList writeAll(const QString& folder) {
    QStringList written;
    for (const ImportTable& t : ImportTables::all()) {
        const QString path = QDir(folder).filePath(fileName(t));
        write(t, path);
        written << path;
    }
    return written;
}

} // namespace ImportTemplate
