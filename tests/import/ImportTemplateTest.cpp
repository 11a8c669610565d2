/*
 * Writes one template workbook per import table, then reads each one back and imports it. The
 * first test checks that a template holds a header row followed by two example rows. The second
 * imports six templates into an empty database and expects both example rows of each to be written
 * with no refusal.
 */
#include "data/SqlQuery.h"
#include "import/ImportTemplate.h"
#include "import/SpreadsheetFile.h"
#include "import/SpreadsheetImport.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each table's template reads back as written: its headings, its example rows.
TEST(ImportTemplates, ReadBackAsWritten) {
    QTemporaryDir dir;
    // Paths come back in ImportTables::all() order, so index t pairs each path with its table.
    const QStringList paths = ImportTemplate::writeAll(dir.path());
    ASSERT_EQ(paths.size(), ImportTables::all().size());
    for (int t = 0; t < paths.size(); ++t) {
        const ImportTable& table = ImportTables::all()[t];
        SCOPED_TRACE(table.key.toStdString());
        const SheetData s = SpreadsheetFile::read(paths[t], QString());
        EXPECT_EQ(s.name, table.title);
        // One header row plus two example rows.
        ASSERT_EQ(s.rows.size(), 3);
        for (int c = 0; c < table.columns.size(); ++c) {
            EXPECT_EQ(s.rows[0].cells.value(c).toString(), table.columns[c].header);
            // examples.value(r) gives an empty string when a column has fewer than two examples,
            // matching an empty cell.
            for (int r = 0; r < 2; ++r) EXPECT_EQ(s.rows[r + 1].cells.value(c).toString(), table.columns[c].examples.value(r)) << c;
        }
    }
}

// Filled in as they come, the templates import into an empty database without a refusal.
TEST(SpreadsheetImport, TheTemplatesImportAsTheyStand) {
    TestDatabase db;
    QTemporaryDir dir;
    ImportTemplate::writeAll(dir.path());
    // Code tables come first, so the employees and absences imported later find the codes their
    // examples name in the database.
    for (const ImportTableId id : {ImportTableId::Centres, ImportTableId::Fonctions, ImportTableId::Contrats, ImportTableId::Natures,
                                   ImportTableId::Salaries, ImportTableId::Absences}) {
        const ImportTable& table = ImportTables::of(id);
        SCOPED_TRACE(table.key.toStdString());
        const QString path = dir.filePath(ImportTemplate::fileName(table));
        SpreadsheetImport::Request r;
        r.table = &table;
        const auto o = SpreadsheetImport::run(db.connection(), nullptr, path, SpreadsheetFile::read(path, QString()), r);
        EXPECT_EQ(o.result.imported, 2);
        EXPECT_TRUE(o.result.refused.isEmpty()) << o.result.refused.value(0).motif.toStdString();
        // table.table is the database table's name, which can differ from the key.
        EXPECT_EQ(SqlQuery::scalar(db.connection(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.table)).toInt(), 2);
    }
}
