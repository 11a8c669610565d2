// The "Outils" menu's backup and restore when the program works on a server.
#include "app/MENU.h"
#include "data/Clock.h"
#include "data/DataTransfer.h"
#include "data/ServerConnection.h"
#include "dm/DM.h"
#include "support/FakeMessageService.h"
#include "support/ScopedOverrides.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The clock is fixed at 2026-01-12 09:05:07, so both names the menu builds carry the suffix
// 20260112_090507 and can be compared as exact text.
TEST(ServerMenuBackup, TheMenuBacksUpAndRestoresTheServersDatabase) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    TestDatabase company(TestDatabase::Demo);
    {
        // The block closes this connection as soon as the demo company's rows are on the server,
        // before the program opens its own.
        ServerConnection pg(server.conninfo());
        DataTransfer::fileToServer(company.connection(), pg, false);
    }
    FakeMessageService messages;
    ScopedClock clock(QDateTime(QDate(2026, 1, 12), QTime(9, 5, 7)));
    TestDatabase desk;   // the executable's folder, whose tolve.ini names the server
    {
        // The ini is written before openDataModule, so the server it names is already there when
        // the data module opens.
        QFile ini(desk.folder() + "/tolve.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\nEngine=postgresql\nConnection=" + server.conninfo().toUtf8() + "\n");
    }
    desk.openDataModule();
    auto window = std::make_unique<TForm5>();
    window->LoadDashboard();
    const auto total = [&] { return window->findChild<QLabel*>("Lbl_Total_Value")->text(); };
    const QString countBefore = total();
    // A non-zero count is needed for the test to mean anything: the deletion must visibly bring
    // the total to 0 and the restore must bring this same text back.
    ASSERT_NE(countBefore, "0");

    const QString saved = QDir(desk.folder()).filePath("avant");   // typed without extension
    // The path is typed without an extension, and the expected message shows that the menu adds
    // ".dump" to it.
    messages.fileNext(saved);
    window->Menu_BackupClick();
    EXPECT_EQ(messages.lastSuggestedPath, "TOLVE_Backup_20260112_090507.dump");
    EXPECT_EQ(messages.texts(), QStringList{"Sauvegarde terminée avec succès!\nEmplacement: " + saved + ".dump"});

    // The rows are deleted straight through the connection, so only the restore can bring them
    // back.
    DataModule1->FDConnection1.exec("DELETE FROM SALARIES");
    window->LoadDashboard();
    ASSERT_EQ(total(), "0");

    messages.clear();
    // The queues answer in order: first the file dialog, then the Yes to the replacement warning.
    messages.fileNext(saved + ".dump");
    messages.answerNext(true);
    window->Menu_RestoreClick();
    EXPECT_EQ(messages.texts(), (QStringList{"ATTENTION! La restauration va remplacer toutes les données actuelles.\nVoulez-vous continuer?",
                                             "Restauration terminée avec succès!\nSauvegarde automatique: "
                                             "TOLVE_AutoBackup_20260112_090507.dump"}));
    // Besides restoring, the menu leaves an automatic backup in the executable's folder, named
    // with the same fixed timestamp.
    EXPECT_TRUE(QFile::exists(QDir(desk.folder()).filePath("TOLVE_AutoBackup_20260112_090507.dump")));
    EXPECT_EQ(total(), countBefore);
    EXPECT_TRUE(DataModule1->FDTQuerySALARIES->active());
    EXPECT_GT(DataModule1->FDTQuerySALARIES->recordCount(), 0);
}

} // namespace
