/*
 * Checks ExportFileChoice's save dialog: the title, the two workbook filters with .xlsx first, the
 * proposed file path and the extension added to a bare name.
 */
#include "export/ExportFileChoice.h"
#include "export/ExportMonths.h"
#include "support/QStringPrinter.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(ExportFileChoice, TheSaveDialogOffersTheWorkbookFirst) {
    EXPECT_EQ(ExportFileChoice::title(), "Enregistrer le fichier Excel");
    const QStringList entries = ExportFileChoice::filter().split(";;");
    EXPECT_EQ(entries, (QStringList{"Fichiers Excel (*.xlsx)", "Fichiers Excel 97-2003 (*.xls)"}));
}

// With or without a trailing slash the folder is joined once, and months are named in calendar
// order. Taking 17 hours from 17:45:02 gives 00:45:02 on the same day, so the stamp is
// 20260131_004502.
TEST(ExportFileChoice, TheProposedNameLiesInTheGivenFolder) {
    const QDateTime now(QDate(2026, 1, 31), QTime(17, 45, 2));
    EXPECT_EQ(ExportFileChoice::proposedPath("/opt/tolve/", ExportMonths({2, 1}), now),
              "/opt/tolve/Export_VERS_PC_PAIE_Janvier_Fevrier_20260131_174502");
    EXPECT_EQ(ExportFileChoice::proposedPath("/opt/tolve", ExportMonths({12}), now.addSecs(-17 * 3600)),
              "/opt/tolve/Export_VERS_PC_PAIE_Decembre_20260131_004502");
}

// A dot inside a folder name is not an extension, and a name ending in a bare dot gets xlsx after
// that dot.
TEST(ExportFileChoice, ABareNameGetsTheWorkbookExtension) {
    const struct {
        const char* chosen;
        const char* kept;
    } cases[] = {
        {"", ""},   // cancelled
        {"/data/Export_VERS_PC_PAIE_Mars_20260131_174502", "/data/Export_VERS_PC_PAIE_Mars_20260131_174502.xlsx"},
        {"/data/paie.xlsx", "/data/paie.xlsx"},
        {"/data/paie.xls", "/data/paie.xls"},
        {"/data/dossier.2026/paie", "/data/dossier.2026/paie.xlsx"},
        {"/data/paie.", "/data/paie.xlsx"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExportFileChoice::withDefaultExtension(c.chosen), QString(c.kept)) << c.chosen;
}

} // namespace
