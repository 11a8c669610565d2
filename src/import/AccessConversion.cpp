/*
 * Converts an Access file into a new SQLite file. convert checks the target, finds which of
 * programTables() the Access file has, then builds the new database beside the target under a
 * hidden temporary name through writeTables. writeTables sends each table through the import's
 * checks (ImportRun) when ImportTables::all() describes it, and through copyRows otherwise. It
 * then compares the table's row count with what was written. Refused rows gather in the Report and
 * go to a workbook once the database is built. Only then is the Access file moved aside (onto
 * itself) and the temporary file renamed to the target; summary turns the Report into text.
 */
#include "import/AccessConversion.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/NewDatabaseFile.h"
#include "data/SqlQuery.h"
#include "import/ImportTableDataset.h"
#include "data/TableStore.h"
#include "export/SheetWorkbook.h"
#include "import/AccessFile.h"
#include "import/ColumnMatch.h"
#include "import/ImportRun.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AccessConversion {

namespace {
// Finds the import description of a table, letter case aside; a null result sends the table to
// copyRows instead of ImportRun.
const ImportTable* importTableNamed(const QString& table) {
    for (const ImportTable& t : ImportTables::all())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// A table no import checks: its rows written as they are, through the table's writer.
int copyRows(Connection& c, const QString& table, const AccessFile::Table& source) {
    ImportTableDataset ds(&c, QStringLiteral("Conversion") + table, table);
    ds.open();
    // Maps each Access column, by position, to the dataset's field of the same name; a column the
    // table lacks gives a negative index and its values are dropped.
    QList<int> fields;
    for (const AccessFile::Column& col : source.columns) fields << ds.fieldIndex(col.name);
    int written = 0;
    // All the table's rows are appended inside one inTransaction call; an exception from any row
    // leaves it.
    inTransaction(c, [&] {
        for (const QVariantList& row : source.rows) {
            ds.append();
            try {
                // Null values are left unset, so the field keeps whatever append gave it.
                for (int i = 0; i < fields.size(); ++i)
                    if (fields[i] >= 0 && !row.value(i).isNull()) ds.field(fields[i]).setValue(row.value(i));
                ds.post();
            } catch (...) {
                // The half-built row is cancelled before the exception goes on, so the dataset is
                // not left appending.
                ds.cancel();
                throw;
            }
            ++written;
        }
    });
    return written;
}

// One sheet per table: the Access column names and then "Motif", with each refused row's cells
// followed by its reason under them.
void writeRefusals(const QString& path, const QList<RefusedRows>& all) {
    SheetWorkbook book(path);
    for (const RefusedRows& r : all) {
        QStringList headings;
        for (const QVariant& h : r.sheet.rows.first().cells) headings << h.toString();
        headings << QStringLiteral("Motif");
        book.addSheet(r.table, headings);
        for (const ImportRun::Refused& refused : r.rows) {
            // Short rows are padded with nulls so the reason always lands in the Motif column:
            // with 5 column names and a 3-cell row, two nulls go before the reason.
            QVariantList cells = r.sheet.rows[refused.row].cells;
            while (cells.size() < headings.size() - 1) cells.append(QVariant());
            cells.append(refused.motif);
            book.writeRow(cells);
        }
    }
    book.save();
}
}

QStringList programTables() {
    return {QStringLiteral("CENTRE_DE_FRAIS"), QStringLiteral("FONCTIONS"), QStringLiteral("TYPES_CONTRATS"),
            QStringLiteral("NATURE_ABS"),      QStringLiteral("SALARIES"),  QStringLiteral("ABSSENCES"),
            QStringLiteral("MISSION_ORDERS"),  QStringLiteral("configuration")};
}

void writeTables(Connection& c, const QStringList& tables, const TableSource& read, Report& report, ImportProgress* progress) {
    for (const QString& table : tables) {
        const AccessFile::Table source = read(table);
        // read is the Access row count; written and refused are filled in below.
        TableCount count{table, int(source.rows.size()), 0, 0};
        if (const ImportTable* importTable = importTableNamed(table)) {
            SheetData sheet;
            sheet.name = table;
            QVariantList headings;
            for (const AccessFile::Column& col : source.columns) headings << col.name;
            sheet.rows.append({1, headings});
            int line = 2;
            for (const QVariantList& row : source.rows) sheet.rows.append({line++, row});
            ImportRun run(c, *importTable, ColumnMatch::match(*importTable, headings), ImportRun::Options{});
            const ImportRun::Result r = run.run(sheet, progress);
            count.written = r.imported;
            count.refused = int(r.refused.size());
            if (!r.refused.isEmpty()) report.refused.append({table, sheet, r.refused});
        } else {
            count.written = copyRows(c, table, source);
        }
        // Every table is counted back from the new file; 120 rows written but 118 held stops the
        // whole conversion.
        const int held = SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(TableStore::quoteName(table))).toInt();
        if (held != count.written)
            throw AppError(QStringLiteral("La table %1 de la nouvelle base compte %2 ligne(s) au lieu de %3.")
                               .arg(table).arg(held).arg(count.written));
        report.tables.append(count);
    }
}

Report convert(const QString& from, const QString& to, ImportProgress* progress) {
    // Comparing absolute paths treats "base.mdb" and "./base.mdb" as the same file. Onto itself,
    // "<from>.access" must be free; otherwise the target must not exist.
    const bool ontoItself = QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath();
    Report report;
    if (ontoItself) {
        report.keptAccessFile = from + QStringLiteral(".access");
        if (QFileInfo::exists(report.keptAccessFile))
            throw AppError(QStringLiteral("Le fichier %1 existe déjà : la base Access ne peut pas y être gardée. "
                                          "Déplacez-le, puis recommencez la conversion.").arg(report.keptAccessFile));
    } else if (QFileInfo::exists(to)) {
        throw AppError(QStringLiteral("Le fichier %1 existe déjà, il n'est pas écrasé.").arg(to));
    }
    const AccessFile access(from);
    const QStringList present = access.tableNames();
    QStringList found;
    // A program table is present when any Access table has its name, letter case aside; the others
    // are reported missing and stay empty.
    for (const QString& table : programTables()) {
        bool has = false;
        for (const QString& p : present) has = has || p.compare(table, Qt::CaseInsensitive) == 0;
        if (has) found << table;
        else report.missingTables << table;
    }
    // An Access file with none of the tables is refused before any file is created.
    if (found.isEmpty())
        throw AppError(QStringLiteral("La base Access %1 ne contient aucune table du programme (%2) : elle n'est pas convertie.")
                           .arg(from, programTables().join(QStringLiteral(", "))));

    const QFileInfo target(to);
    // The temporary file is hidden in the target's directory: for /data/paie.db it is
    // /data/.paie.db.conversion.
    const QString building = target.absoluteDir().filePath(QStringLiteral(".%1.conversion").arg(target.fileName()));
    QFile::remove(building);   // left by a conversion the machine stopped
    try {
        NewDatabaseFile::create(building, [&](Connection& c) {
            writeTables(c, found, [&](const QString& table) { return access.read(table); }, report, progress);
        });
        if (!report.refused.isEmpty()) {
            // The workbook is named after the target: paie.db gives paie_refus.xlsx beside it.
            report.refusedWorkbook = target.absoluteDir().filePath(target.completeBaseName() + QStringLiteral("_refus.xlsx"));
            writeRefusals(report.refusedWorkbook, report.refused);
        }
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    // When converting onto itself both files share one path, so the Access file must be moved
    // aside before the new file can take its name.
    if (ontoItself && !QFile::rename(from, report.keptAccessFile)) {
        QFile::remove(building);
        throw AppError(QStringLiteral("La base Access %1 ne peut pas être renommée en %2 : la conversion est annulée.")
                           .arg(from, report.keptAccessFile));
    }
    if (!QFile::rename(building, to)) {
        // If the new file cannot take the name, the Access file is put back before the temporary
        // file is removed.
        if (ontoItself) QFile::rename(report.keptAccessFile, from);
        QFile::remove(building);
        throw AppError(QStringLiteral("La nouvelle base ne peut pas prendre le nom %1 : la conversion est annulée.").arg(to));
    }
    return report;
}

// One line per table, then the totals, then lines for missing tables, a refused-rows workbook and
// a kept Access file only when the report has them.
QString summary(const Report& report, const QString& to) {
    QStringList lines;
    int read = 0, written = 0, refused = 0;
    for (const TableCount& t : report.tables) {
        lines << QStringLiteral("%1 : %2 lue(s), %3 écrite(s), %4 refusée(s)").arg(t.table).arg(t.read).arg(t.written).arg(t.refused);
        read += t.read;
        written += t.written;
        refused += t.refused;
    }
    lines << QStringLiteral("Conversion terminée vers %1 : %2 ligne(s) lue(s), %3 écrite(s), %4 refusée(s).")
                 .arg(to).arg(read).arg(written).arg(refused);
    if (!report.missingTables.isEmpty())
        lines << QStringLiteral("Tables absentes de la base Access (laissées vides) : %1").arg(report.missingTables.join(QStringLiteral(", ")));
    if (!report.refusedWorkbook.isEmpty()) lines << QStringLiteral("Lignes refusées et leur motif : %1").arg(report.refusedWorkbook);
    if (!report.keptAccessFile.isEmpty()) lines << QStringLiteral("La base Access est gardée sous le nom %1").arg(report.keptAccessFile);
    return lines.join(u'\n');
}

} // namespace AccessConversion
