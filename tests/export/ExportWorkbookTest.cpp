/*
 * Checks the workbook that PcPaieExport::run writes for January 2026, from three employees and two
 * absence natures. The suite writes the file once and reads it back once through WorkbookXml. Each
 * test then reads one aspect of that shared result: the sheet, the heading row's style and filter,
 * cell values and types, number formats and fonts, and column widths. A separate test checks that
 * a name ending in .xls still yields a zipped workbook at that path.
 */
#include "ExportFixture.h"
#include "WorkbookXml.h"
#include "export/ColumnWidths.h"
#include "export/PcPaieExport.h"
#include "support/TestEngines.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Maps a 0-based index to a single letter (0 gives "A", 7 gives "H"), so it only covers columns A
// to Z.
QString columnLetter(int column) { return QString(QChar(u'A' + column)); }

// Three employees, two rubrics, written once and read back.
class Workbook : public ::testing::Test {
protected:
    // Runs once for the suite, so every test reads the same file and none may change it. "007" has
    // two January absences, "12" has no cost centre, and "0012" has a null surname and a MAL
    // absence with a null quantity.
    static void SetUpTestSuite() {
        fixture = new ExportFixture;
        ExportFixture& f = *fixture;
        f.nature("AA", "AA(N050)", "Jours", true, 0.5);
        f.nature("MAL", "Maladie(N060)", "Jours", true, 1.0);
        f.employee("007", "Benali-Abdelkader", "100");
        f.employee("12", "Kaci");
        f.employee("0012", QVariant(), "200");
        f.absence("007", "2026-01-05 00:00:00", "MAL", 1);
        f.absence("007", "2026-01-06 00:00:00", "AA", 0.5);
        // The null quantity makes the Maladie sum null, which leaves F4 empty instead of 0.
        f.absence("0012", "2026-01-07 00:00:00", "MAL", QVariant());
        path = QDir(f.folder()).filePath("Export.xlsx");
        ExportRequest request;
        request.year = 2026;
        request.months = ExportMonths({1});
        // The file chooser returns the fixed path, so nothing interactive runs; the outcome is
        // kept for the first test to assert on.
        outcome = PcPaieExport::run(f.dataset(), request, [] { return path; });
        book = new WorkbookXml(path);
    }
    static void TearDownTestSuite() {
        delete book;
        delete fixture;
    }
    static ExportFixture* fixture;
    static QString path;
    static ExportOutcome outcome;
    static WorkbookXml* book;
};
ExportFixture* Workbook::fixture = nullptr;
QString Workbook::path;
ExportOutcome Workbook::outcome;
WorkbookXml* Workbook::book = nullptr;

// Four text columns, the two rubric headings in nature order, then two computed columns that
// appear without any nature of their own.
const QStringList kHeadings = {"MATRICULE", "NOM", "PRENOM", "CENTRE_DE_FRAIS", "AA(N050)", "Maladie(N060)",
                               "Panier(N510)", "TransportJour(N518)"};

TESTS_ON_BOTH_ENGINES(Workbook);

TEST_F(Workbook, IsAWellFormedWorkbookOfOneSheet) {
    ASSERT_EQ(outcome.kind, ExportOutcome::Kind::Written) << outcome.message.toStdString();
    EXPECT_TRUE(book->isZip());
    EXPECT_TRUE(book->error().isEmpty()) << book->error().toStdString();
    EXPECT_EQ(book->sheetNames, QStringList{"Feuil1"});
}

// Row 1 is an empty 5-point spacer. The filter spans the heading row and the three data rows,
// A2:H5.
TEST_F(Workbook, HeadingsInRowTwoInBoldSegoeUiOnGreenCentred) {
    EXPECT_TRUE(book->rowHeights.count(1));
    EXPECT_EQ(book->rowHeights.at(1), 5.0);
    EXPECT_EQ(book->rowHeights.at(2), 25.0);
    for (int col = 0; col < 9; ++col) EXPECT_FALSE(book->cell(columnLetter(col) + "1")) << col;
    for (int col = 0; col < kHeadings.size(); ++col) {
        SCOPED_TRACE(kHeadings[col].toStdString());
        const WorkbookXml::Cell* c = book->cell(columnLetter(col) + "2");
        ASSERT_TRUE(c);
        EXPECT_EQ(c->type, "s");
        EXPECT_EQ(c->text, kHeadings[col]);
        const WorkbookXml::Style& s = book->styleOf(*c);
        EXPECT_EQ(s.font, "Segoe UI");
        EXPECT_EQ(s.size, 11.0);
        EXPECT_TRUE(s.bold);
        EXPECT_EQ(s.fillPattern, "solid");
        EXPECT_EQ(s.fillColour, "FFB4E0C6");
        EXPECT_EQ(s.horizontal, "center");
    }
    EXPECT_FALSE(book->cell("I2"));
    EXPECT_EQ(book->filterRange, "A2:H5");
    EXPECT_EQ(book->filterName, "Feuil1!$A$2:$H$5");
}

// The expected order 007, 0012, 12 is not plain text order, where "0012" would sort first. G3 is
// 22 minus 1 MAL day minus 0.5 AA day, giving 20.5.
TEST_F(Workbook, RowsHoldTextsThenNumbersInMatriculeOrder) {
    EXPECT_EQ(book->lastRow, 5);
    const struct { const char* ref; const char* type; const char* value; } cells[] = {
        {"A3", "s", "007"}, {"B3", "s", "Benali-Abdelkader"}, {"C3", "s", "Prénom"}, {"D3", "s", "100"},
        {"E3", "n", "0.5"}, {"F3", "n", "1"}, {"G3", "n", "20.5"}, {"H3", "n", "20.5"},
        {"A4", "s", "0012"}, {"D4", "s", "200"}, {"E4", "n", "0"}, {"G4", "n", "22"}, {"H4", "n", "22"},
        {"A5", "s", "12"}, {"E5", "n", "0"}, {"F5", "n", "0"}, {"G5", "n", "22"}, {"H5", "n", "22"},
    };
    for (const auto& c : cells) {
        const WorkbookXml::Cell* cell = book->cell(c.ref);
        ASSERT_TRUE(cell) << c.ref;
        EXPECT_EQ(cell->type, c.type) << c.ref;
        EXPECT_EQ(cell->text, c.value) << c.ref;
    }
    // Null texts and null sums leave the cell empty.
    for (const char* empty : {"B4", "F4", "D5"}) EXPECT_FALSE(book->cell(empty)) << empty;
}

// numFmtId 49 is the built-in text format, which keeps leading zeros such as "007". Column 1
// carries it as its default style, and so does each cell in A2 to A5.
TEST_F(Workbook, TheMatriculeColumnIsTextAndTheOthersKeepTheDefaultFont) {
    EXPECT_EQ(book->styles.at(size_t(book->columns.at(1).style)).numFmtId, 49);
    for (int row = 2; row <= 5; ++row) {
        const WorkbookXml::Cell* a = book->cell(QStringLiteral("A%1").arg(row));
        ASSERT_TRUE(a);
        EXPECT_EQ(book->styleOf(*a).numFmtId, 49) << row;
    }
    for (const char* ref : {"B3", "D3", "E3", "H5"}) {
        const WorkbookXml::Style& s = book->styleOf(*book->cell(ref));
        EXPECT_EQ(s.font, "Calibri") << ref;
        EXPECT_FALSE(s.bold) << ref;
        EXPECT_EQ(s.numFmtId, 0) << ref;
    }
}

// Column numbers start at 1 but columnLetter counts from 0, hence col - 1. The width must be at
// least the widest text in pixels over 7, and at most 1.6 times that plus 5.
TEST_F(Workbook, EveryColumnIsAsWideAsItsWidestText) {
    for (int col = 1; col <= kHeadings.size(); ++col) {
        ASSERT_TRUE(book->columns.count(col)) << col;
        double widest = 0;
        for (int row = 2; row <= 5; ++row)
            if (const WorkbookXml::Cell* c = book->cell(columnLetter(col - 1) + QString::number(row)))
                widest = std::max(widest, ColumnWidths::textPixels(c->text) / 7);
        EXPECT_GE(book->columns.at(col).width, widest) << col;
        EXPECT_LE(book->columns.at(col).width, widest * 1.6 + 5) << col;
    }
    // The longest surname widens its column beyond the heading's.
    EXPECT_GT(book->columns.at(2).width, book->columns.at(3).width);
}

TESTS_ON_BOTH_ENGINES(WorkbookName);

// The workbook is written at exactly the chosen path, extension unchanged.
TEST(WorkbookName, ANameEndingInXlsStillGetsAnXlsxWorkbook) {
    ExportFixture f;
    f.nature("AA", "AA(N050)");
    f.employee("1", "Durand");
    const QString xls = QDir(f.folder()).filePath("Export.xls");
    ExportRequest request;
    request.year = 2026;
    request.months = ExportMonths({1});
    ASSERT_EQ(PcPaieExport::run(f.dataset(), request, [&] { return xls; }).kind, ExportOutcome::Kind::Written);
    const WorkbookXml book(xls);
    EXPECT_TRUE(book.isZip());
    EXPECT_TRUE(book.error().isEmpty()) << book.error().toStdString();
    EXPECT_EQ(book.cell("A3")->text, "1");
}

} // namespace
