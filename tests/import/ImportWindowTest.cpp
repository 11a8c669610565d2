/*
 * Drives the import wizard end to end on an absence workbook. The steps are file choice, column
 * matching, a preview that writes nothing, and the import with its summary message. A second test
 * opens the data module on an Access file with the conversion question answered both ways. It then
 * checks the messages shown and that the file and its folder are unchanged.
 */
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "import/AccessFile.h"
#include "import/ui/ImportWizard.h"
#include "support/FakeMessageService.h"
#include "support/QStringPrinter.h"
#include "support/ScopedOverrides.h"
#include "support/TestDatabase.h"
#include "ImportFixtures.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The wizard from the file to the import: the sheet's columns matched, the preview's
// verdicts, then every row checked and written and the outcome said.
TEST(ImportWindow, FromTheFileToTheImportedRows) {
    FakeMessageService messages;
    TestDatabase db(TestDatabase::Demo);
    db.openDataModule();
    QTemporaryDir dir;
    const QString source = dir.filePath("absences.xlsx");
    // The copy keeps the committed fixture folder free of the "_refus" workbook that is written
    // beside the source.
    ASSERT_TRUE(QFile::copy(fixture("typed.xlsx"), source));
    const int before = SqlQuery::scalar(DataModule1->FDConnection1, "SELECT COUNT(*) FROM ABSSENCES").toInt();

    TFormImport w;
    w.findChild<QComboBox*>("cbTable")->setCurrentIndex(1);   // Absences
    auto* file = w.findChild<QLineEdit*>("edtFichier");
    file->setText(source);
    // setText does not emit editingFinished, so the signal is sent by hand; this is what loads the
    // sheet list, and the fixture has two sheets.
    Q_EMIT file->editingFinished();
    EXPECT_EQ(w.findChild<QComboBox*>("cbFeuille")->count(), 2);
    w.btnSuivantClick();
    auto* pages = w.findChild<QStackedWidget*>("pages");
    // Page 1 is column matching; if the wizard stayed on the file page, the messages it showed
    // explain why.
    ASSERT_EQ(pages->currentIndex(), 1) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(w.findChild<QComboBox*>("cbColonne_CODE_NA")->currentText(), "Code NA");
    EXPECT_EQ(w.findChild<QComboBox*>("cbColonne_ABS")->currentText(), "Jours");
    w.btnSuivantClick();
    ASSERT_EQ(pages->currentIndex(), 2);
    auto* grid = w.findChild<QTableWidget*>("gridApercu");
    // Four data rows, each with its verdict in the first column.
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Verdict");
    EXPECT_EQ(grid->item(0, 0)->text(), "OK");   // 1001 on 05/01/2026
    EXPECT_EQ(grid->item(3, 0)->text(), "OK");   // 1001 on the serial day 46030
    EXPECT_EQ(SqlQuery::scalar(DataModule1->FDConnection1, "SELECT COUNT(*) FROM ABSSENCES").toInt(), before);   // a preview writes nothing

    w.btnImporterClick();
    const int after = SqlQuery::scalar(DataModule1->FDConnection1, "SELECT COUNT(*) FROM ABSSENCES").toInt();
    EXPECT_GT(after, before);
    ASSERT_FALSE(messages.texts().isEmpty());
    // The summary must add up to the four rows read: the database's row gain is taken as imported
    // and the rest as refused.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Lues : 4, importées : %1, refusées : %2").arg(after - before).arg(4 - (after - before))))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("Sauvegarde automatique : ")) << messages.last().toStdString();
}

// At start, a TOLVE.mdb that is an Access file gets one question; a conversion that
// cannot be made says so and leaves the file as it was.
TEST(AccessAtStart, OneQuestionThenTheFileAsItWasWhenItCannotBeConverted) {
    const QByteArray env = qgetenv("TOLVE_ACCESS_SAMPLES");
    // The environment variable overrides the compiled-in samples folder; the test is skipped when
    // the sample is absent.
    const QString folder = env.isEmpty() ? QStringLiteral(TOLVE_ACCESS_SAMPLES_DEFAULT) : QString::fromLocal8Bit(env);
    if (!QFile::exists(folder + "/dates-jet4.mdb")) GTEST_SKIP() << "Access samples absent: " << folder.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
    ASSERT_TRUE(QFile::copy(folder + "/dates-jet4.mdb", path));
    // The data module built below must meet the copied TOLVE.mdb, as the first message naming this
    // path expects.
    ScopedExecutableFolder executable(dir.path());
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        FakeMessageService messages;
        // Answers the conversion question: no on the first pass, yes on the second.
        messages.answerNext(yes);
        {
            TDataModule1 dm;
            // The inner scope destroys the data module before its messages are read.
            EXPECT_FALSE(dm.FDConnection1.isOpen());
        }
        const QStringList texts = messages.texts();
        ASSERT_GE(texts.size(), 2);
        EXPECT_TRUE(texts[0].startsWith("Le fichier " + path + " est une base de données Access du programme précédent.\n"
                                        "Voulez-vous la convertir au format de ce programme ?"))
            << texts[0].toStdString();
        if (yes) {
            // Only a yes attempts the conversion, so only then is a failure message expected
            // between the question and the connection error.
            EXPECT_TRUE(texts[1].startsWith("La conversion de la base Access a échoué, rien n'a été changé : ")) << texts[1].toStdString();
        }
        EXPECT_TRUE(texts.last().startsWith("Erreur de connexion à la base de données : ")) << texts.last().toStdString();
        EXPECT_TRUE(AccessFile::hasAccessSignature(path));
        // The folder holds TOLVE.mdb alone, hidden files included, so no partial conversion is
        // left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"TOLVE.mdb"}));
    }
}
