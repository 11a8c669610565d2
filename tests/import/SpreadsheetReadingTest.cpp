/*
 * Checks the three spreadsheet readers and the SpreadsheetFile entry point against fixture files:
 * which sheet is read, how each cell becomes a QVariant (text, double, QDate, QDateTime, bool or
 * null), which rows are dropped and how line numbers are kept, and how malformed or oversized
 * input is refused with an AppError. XlsxReader is used both as an object opened on one file and
 * through its static date helpers. XlsReader and CsvReader are used only through static calls.
 * Every fixture path goes through fixture().
 */
#include "data/AppError.h"
#include "import/CsvReader.h"
#include "import/SpreadsheetFile.h"
#include "import/XlsReader.h"
#include "import/XlsxReader.h"
#include "ImportFixtures.h"
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Gives the cells of the kept row at that index, or an empty list when the index is past the end,
// since QList::value returns a default-built row.
QVariantList cellsOf(const SheetData& s, int row) { return s.rows.value(row).cells; }
}

TEST(XlsxReading, TextsNumbersDatesAndEmptyCellsOfAWorkbookAnotherProgramWrote) {
    XlsxReader book(fixture("typed.xlsx"));
    EXPECT_EQ(book.sheetNames(), QStringList({"Absences", "Divers"}));
    // An empty sheet name reads the first sheet, the first name that sheetNames() listed.
    const SheetData s = book.read(QString());
    EXPECT_EQ(s.name, "Absences");
    ASSERT_EQ(s.rows.size(), 5);   // the empty row left out
    EXPECT_EQ(cellsOf(s, 0), QVariantList({"Matricule", "Date", "Code NA", "Jours"}));
    // A cell holding the text 1001 stays a string, while the numeric 1002 of the next row comes
    // back as a double; date-formatted numbers come back as QDate.
    EXPECT_EQ(cellsOf(s, 1), QVariantList({"1001", QDate(2026, 1, 5), "MAL", 1.0}));
    EXPECT_EQ(cellsOf(s, 2), QVariantList({1002.0, QDate(2026, 1, 6), "RET", 0.5}));
    // Text that only looks like a date, or a decimal written with a comma, is not converted.
    EXPECT_EQ(cellsOf(s, 3), QVariantList({"1003", "07/01/2026", "MAL", "1,5"}));
    EXPECT_EQ(cellsOf(s, 4), QVariantList({"1001", 46030.0, "MAL", 2.0}));   // a number left unformatted stays one
    EXPECT_EQ(s.rows[4].line, 6);                                             // as the spreadsheet numbers it

    const SheetData d = book.read("Divers");
    ASSERT_EQ(d.rows.size(), 3);
    const QVariantList row = cellsOf(d, 1);
    // Seven cells although the fourth is empty: a gap inside a row keeps its place as a null
    // QVariant, so later columns do not shift left.
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(row[0], QVariant(QString::fromUtf8("Océ « é »")));
    EXPECT_EQ(row[1], QVariant(12.25));
    // A date format with a time part and a fractional serial give a QDateTime instead of a QDate.
    EXPECT_EQ(row[2], QVariant(QDateTime(QDate(2026, 3, 18), QTime(14, 30))));
    EXPECT_TRUE(row[3].isNull());
    EXPECT_EQ(row[4], QVariant(true));
    EXPECT_EQ(row[5], QVariant(QString::fromUtf8("بن علي")));
    // The leading zeros survive because the cell is text, not a number.
    EXPECT_EQ(row[6], QVariant("007"));
    // The next row is as long as its last filled cell, not as long as the seven-cell row above it.
    EXPECT_EQ(cellsOf(d, 2).size(), 8);
    EXPECT_EQ(cellsOf(d, 2)[7], QVariant("H3"));
}

TEST(XlsxReading, InlineTextsThe1904CalendarAndCellsWithoutReferences) {
    // A temporary reader is enough since only one read is made.
    const SheetData s = XlsxReader(fixture("inline1904.xlsx")).read(QString());
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(cellsOf(s, 0), QVariantList({"Date", "Montant"}));   // runs joined, the phonetic reading left out
    EXPECT_EQ(s.rows[1].line, 3);
    // The null third cell keeps the fourth in its column, and the 1904 calendar puts the date cell
    // on 1 January 1904.
    EXPECT_EQ(cellsOf(s, 1), QVariantList({QDate(1904, 1, 1), 12.5, QVariant(), true}));   // a coloured format is no date
}

TEST(XlsxReading, DateFormatsAndSerialNumbers) {
    struct Case {
        int id;
        const char* code;
        bool date;
    };
    // Built-in ids 14 and 22 are dates whatever the code, and ids 0 and 2 are not. For the custom
    // id 164 the code decides: day, month and year tokens, a bracketed locale prefix and an
    // elapsed-hours [h] count as dates, while a colour bracket, a quoted literal, a
    // backslash-escaped d and colour-only sections do not.
    for (const Case& c : {Case{14, "", true}, Case{22, "", true}, Case{0, "General", false}, Case{2, "0.00", false},
                          Case{164, "dd/mm/yyyy", true}, Case{164, "[$-40C]d mmmm yyyy", true}, Case{164, "[h]:mm", true},
                          Case{164, "[Red]0.00", false}, Case{164, "#,##0 \"DH\"", false}, Case{164, "0\\d", false},
                          Case{164, "[Magenta]0;[Red]-0", false}})
        EXPECT_EQ(XlsxReader::isDateFormat(c.id, QString::fromUtf8(c.code)), c.date) << c.id << ' ' << c.code;
    // In the 1900 calendar, serial 1 is 1 January 1900.
    EXPECT_EQ(XlsxReader::dateFromSerial(1, false), QVariant(QDate(1900, 1, 1)));
    // Serials 59 and 61 straddle serial 60, the nonexistent 29 February 1900 of the 1900 calendar,
    // so 61 lands on 1 March rather than 2 March.
    EXPECT_EQ(XlsxReader::dateFromSerial(59, false), QVariant(QDate(1900, 2, 28)));
    EXPECT_EQ(XlsxReader::dateFromSerial(61, false), QVariant(QDate(1900, 3, 1)));
    EXPECT_EQ(XlsxReader::dateFromSerial(46027, false), QVariant(QDate(2026, 1, 5)));
    // The fraction is the time of day: 0.75 of 24 hours is 18:00, and a nonzero fraction turns the
    // result into a QDateTime.
    EXPECT_EQ(XlsxReader::dateFromSerial(46027.75, false), QVariant(QDateTime(QDate(2026, 1, 5), QTime(18, 0))));
    // In the 1904 calendar, serial 0 is its first day.
    EXPECT_EQ(XlsxReader::dateFromSerial(0, true), QVariant(QDate(1904, 1, 1)));
    // A negative serial and a serial as large as 1e12 both give an invalid QVariant instead of a
    // date.
    EXPECT_FALSE(XlsxReader::dateFromSerial(-1, false).isValid());
    EXPECT_FALSE(XlsxReader::dateFromSerial(1e12, false).isValid());
}

TEST(XlsReading, AnExcel97WorkbookAndItsSheets) {
    // XlsReader takes the path on every call; it holds no open workbook between them.
    EXPECT_EQ(XlsReader::sheetNames(fixture("absences.xls")), QStringList({"Absences", "Arabe"}));
    const SheetData s = XlsReader::read(fixture("absences.xls"), QString());
    ASSERT_EQ(s.rows.size(), 3);
    // The text 1001 stays text and a date-formatted cell becomes a QDate, as with the xlsx reader.
    EXPECT_EQ(cellsOf(s, 1), QVariantList({"1001", QDate(2026, 1, 5), "MAL", 1.0}));
    EXPECT_EQ(cellsOf(s, 2), QVariantList({"1002", QDate(2026, 1, 6), "RET", 0.5}));
    EXPECT_EQ(cellsOf(XlsReader::read(fixture("absences.xls"), "Arabe"), 0), QVariantList({QString::fromUtf8("بن علي")}));
}

TEST(CsvReading, BothEncodingsAndBothSeparatorsGiveTheSameRows) {
    const QVariantList heading{"Matricule", "Nom", QString::fromUtf8("Prénom"), "Sexe"};
    // The UTF-8 file with a byte-order mark separates fields with semicolons and the Windows-1252
    // file with commas, which is why the quoted field of the second row differs.
    for (const char* name : {"utf8-bom.csv", "cp1252.csv"}) {
        SCOPED_TRACE(name);
        // The separator inside quotes is the file's own.
        const QVariantList second{QString(name[0] == 'u' ? "10;02" : "10,02"), QString::fromUtf8("Dit \"Œil\""),
                                  QString::fromUtf8("Zoé"), "F"};
        // Both the encoding and the separator are detected, so the two fixtures must agree row for
        // row apart from that quoted field.
        const SheetData s = CsvReader::read(fixture(name));
        ASSERT_EQ(s.rows.size(), 3);
        EXPECT_EQ(cellsOf(s, 0), heading);
        EXPECT_EQ(cellsOf(s, 1), QVariantList({"1001", QString::fromUtf8("Bérubé"), QString::fromUtf8("Hélène"), "F"}));
        EXPECT_EQ(cellsOf(s, 2), second);
    }
    QFile f(fixture("cp1252.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Encoding detection works on the raw bytes, before any decoding.
    EXPECT_EQ(CsvReader::detectEncoding(f.readAll()), CsvReader::Encoding::Windows1252);
}

TEST(CsvReading, QuotedLineBreaksEmptyFieldsAndSeparators) {
    struct Case {
        const char* text;
        QChar separator;
        QList<QVariantList> rows;
    };
    // The cases are: a plain semicolon file; a comma file with a quoted line break and no final
    // newline; empty fields, which become null, with a blank line and a line of only separators
    // dropped; a semicolon inside quotes, which does not count toward detection; and a single
    // field ending in CRLF, where no separator appears and the semicolon is the default.
    const Case cases[] = {
        {"a;b\n1;2\n", u';', {{"a", "b"}, {"1", "2"}}},
        {"a,b\n\"x\ny\",2", u',', {{"a", "b"}, {"x\ny", "2"}}},
        {"a;;c\n\n;;\n", u';', {{"a", QVariant(), "c"}}},
        {"\"a;b\",c,d\n", u',', {{"a;b", "c", "d"}}},
        {"seul\r\n", u';', {{"seul"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CsvReader::detectSeparator(text), c.separator);
        const SheetData s = CsvReader::parse(text, "t");
        ASSERT_EQ(s.rows.size(), c.rows.size());
        for (int i = 0; i < c.rows.size(); ++i) EXPECT_EQ(s.rows[i].cells, c.rows[i]);
    }
    // A quote left open to the end of the text is an error, not a field that swallows the rest.
    EXPECT_THROW(CsvReader::parse("a;\"b\n", "t"), AppError);
}

// Hostile files are refused with a French message, each within the limits it passes.
TEST(HostileFiles, AreRefusedInBoundedTimeAndMemory) {
    // Only the part size and the cell count are set here; the ratio keeps its SheetLimits default
    // until the last checks.
    SheetLimits limits;
    limits.maxPartBytes = 16 * 1024 * 1024;
    limits.maxCells = 50'000;
    struct Case {
        const char* file;
        const char* says;
    };
    // Each file must fail with a message containing its phrase: a compression bomb, a cell beyond
    // the last column, more cells than maxCells, malformed XML, a DTD declaration, a shared-string
    // index with no string, and a file that is not a zip archive.
    for (const Case& c : {Case{"bomb.xlsx", "archive piégée"}, Case{"farcell.xlsx", "au-delà de la colonne"},
                          Case{"manycells.xlsx", "dépasse 50000 cellules"}, Case{"broken.xlsx", "XML de la partie"},
                          Case{"entities.xlsx", "déclare une DTD"}, Case{"badshared.xlsx", "texte partagé absent"},
                          Case{"notazip.xlsx", "archive illisible"}}) {
        SCOPED_TRACE(c.file);
        try {
            SpreadsheetFile::read(fixture(c.file), QString(), limits);
            // Reaching this line means the file was accepted, which fails the case.
            ADD_FAILURE() << "read";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text().toStdString();
        }
    }
    // The same bomb under a looser ratio still stops at the inflated size.
    limits.maxRatio = 1'000'000;
    EXPECT_THROW(SpreadsheetFile::read(fixture("bomb.xlsx"), QString(), limits), AppError);
    // The xls reader refuses a file in the xlsx format rather than reading it.
    EXPECT_THROW(XlsReader::read(fixture("typed.xlsx"), QString()), AppError);
    // A missing file is an AppError too, under the default limits.
    EXPECT_THROW(SpreadsheetFile::read(fixture("absent.xlsx"), QString()), AppError);
}
