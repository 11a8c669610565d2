/*
 * Tests the export's small helpers on their own. ExportMonths sorts, deduplicates, names and
 * parses month lists. ExportProgress maps rows onto the bar and builds its label. ExportInput
 * checks the boxes in order and reads the year and the allowance. ColumnWidths sizes workbook
 * columns from their widest content.
 */
#include "export/ColumnWidths.h"
#include "export/ExportInput.h"
#include "export/ExportMonths.h"
#include "export/ExportProgress.h"
#include "data/AppError.h"
#include <gtest/gtest.h>

namespace {

TEST(ExportMonths, TickedInAnyOrderTheyGoInCalendarOrder) {
    // A repeated month is kept once, and an empty list gives empty texts.
    const struct { QList<int> ticked; const char* numbers; const char* names; } cases[] = {
        {{3, 1}, "1,3", "Janvier_Mars"},
        {{1, 2}, "1,2", "Janvier_Fevrier"},
        {{12, 2, 1}, "1,2,12", "Janvier_Fevrier_Decembre"},
        {{8, 8}, "8", "Aout"},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        const ExportMonths m(c.ticked);
        EXPECT_EQ(m.numbersText(), c.numbers);
        EXPECT_EQ(m.namesText(), c.names);
        // Parsing back is checked only for non-empty lists, since parse refuses an empty text.
        if (!m.isEmpty()) {
            EXPECT_EQ(ExportMonths::parse(c.numbers).months(), m.months()) << c.numbers;
        }
    }
}

TEST(ExportMonths, NamesWithoutAccentsAndNothingOutsideTheYear) {
    QStringList names;
    for (int m = 0; m <= 13; ++m) names << ExportMonths::monthName(m);
    EXPECT_EQ(names, (QStringList{"", "Janvier", "Fevrier", "Mars", "Avril", "Mai", "Juin", "Juillet", "Aout",
                                  "Septembre", "Octobre", "Novembre", "Decembre", ""}));
}

TEST(ExportMonths, AListThatIsNotMonthsIsRefused) {
    for (const char* text : {"", "13", "0", "1,,3", "janvier", "1;3", "-1"}) EXPECT_THROW(ExportMonths::parse(text), AppError) << text;
    EXPECT_THROW(ExportMonths({1, 13}), AppError);
    EXPECT_EQ(ExportMonths::parse(" 3, 1 ").numbersText(), "1,3");
}

TEST(ExportProgress, RowsMoveTheBarFromThirtyToNinetyRoundingHalvesToEven) {
    // The position is 30 + 60 × n / total, rounded with halves going to even. For example, 3/10
    // gives 48, 1/8 gives 37.5 then 38, 3/8 gives 52.5 then 52, and 1/120 gives 30.5 then 30.
    const struct { int n, total, position; } cases[] = {
        {3, 10, 48}, {10, 10, 90}, {1, 3, 50}, {1, 7, 39}, {0, 5, 30},
        {1, 8, 38},   // 37.5
        {3, 8, 52},   // 52.5
        {5, 8, 68},   // 67.5
        {1, 120, 30}, // 30.5
        {3, 120, 32}, // 31.5
        {999999, 1000000, 90}, {1, 1000000, 30},
    };
    for (const auto& c : cases) EXPECT_EQ(ExportProgress::rowPosition(c.n, c.total), c.position) << c.n << "/" << c.total;
    EXPECT_EQ(ExportProgress::label(ExportProgress::rowPosition(3, 10), ExportProgress::rowText(3, 10)),
              "Export des salaries... (3/10) (48/100)");
    // A %1 in the text is left as it is.
    EXPECT_EQ(ExportProgress::label(50, "100% (%1)"), "100% (%1) (50/100)");
}

TEST(ExportInput, ChecksComeInTheOrderOfTheBoxes) {
    const ExportMonths none, january({1});
    // The first failing box wins, and text made only of spaces counts as empty.
    const struct { const char* year; const char* allowance; const ExportMonths& months; const char* message; } cases[] = {
        {"", "", none, "Veuillez saisir lannee"},
        {"  ", "22", january, "Veuillez saisir lannee"},
        {"2026", " ", none, "Veuillez saisir la valeur du panier transport"},
        {"2026", "22", none, "Veuillez selectionner au moins un mois"},
        {"2026", "22", january, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExportInput::firstFailure(c.year, c.allowance, c.months), c.message) << c.year;
}

TEST(ExportInput, AYearTooLongToBeANumberIsRefusedWithAMessage) {
    EXPECT_EQ(ExportInput::year(" 2026 "), 2026);
    EXPECT_EQ(ExportInput::year("02026"), 2026);
    // The largest int is accepted and one more is refused, while leading zeros and surrounding
    // spaces are allowed.
    EXPECT_EQ(ExportInput::year("2147483647"), 2147483647);
    for (const char* text : {"2147483648", "99999999999999999999999"}) {
        try {
            ExportInput::year(text);
            ADD_FAILURE() << text;
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("L'année « %1 » est trop longue pour être lue comme un nombre").arg(text));
        }
    }
    EXPECT_THROW(ExportInput::year("20 26"), AppError);
    EXPECT_THROW(ExportInput::year("-2026"), AppError);
}

TEST(ExportInput, TheAllowanceTakesACommaOrAFullStop) {
    EXPECT_EQ(ExportInput::allowance("22"), 22.0);
    EXPECT_EQ(ExportInput::allowance(" 20,5 "), 20.5);
    EXPECT_EQ(ExportInput::allowance("20.5"), 20.5);
    // 1e999 overflows a double, and two commas make no number.
    for (const char* text : {"vingt", "1e999", "2,5,1"}) EXPECT_THROW(ExportInput::allowance(text), AppError) << text;
}

TEST(ColumnWidths, FitTheWidestTextOfTheColumn) {
    // The checks assume at least textPixels / 7 units for a width, and the width is capped at 255.
    ColumnWidths w(4);
    w.text(0, u"12");
    w.text(0, u"Benali-Abdelkader");
    w.text(1, u"Benali");
    w.heading(2, u"Benali");
    w.number(3, 19.5);
    EXPECT_GT(w.width(0), w.width(1));
    EXPECT_GT(w.width(2), w.width(1));   // bold, and the filter button
    EXPECT_GE(w.width(1) * 7, ColumnWidths::textPixels(u"Benali"));
    EXPECT_GE(w.width(3) * 7, ColumnWidths::textPixels(u"19.5"));
    w.number(3, 0.1 + 0.2);   // shown as 0.3 by the General format
    EXPECT_LT(w.width(3) * 7, ColumnWidths::textPixels(u"0.30000000000000004"));
    w.text(1, QString(1000, u'W'));
    EXPECT_EQ(w.width(1), 255.0);
}

} // namespace
