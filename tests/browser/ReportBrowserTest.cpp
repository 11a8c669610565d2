/*
 * Drives the mission report browser through its buttons, keys and list, with scripted message and
 * window services recording what is said and which windows open. Showing a template prepares it
 * from the data module's open datasets and shows the result in a preview, while a prepared page
 * file is shown as it was saved. Editing opens the designer and saves what it holds when it
 * closes, whether accepted or not. Fault cases check that unreadable, oversized or odd files are
 * refused with one message each and leave the report object and the files as they were.
 */
#include "BrowserFixture.h"
#include "dm/DM.h"
#include "report/PreparedReportFile.h"
#include "report/ReportLayout.h"
#include "report/SampleTemplate.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreview.h"
#include "support/DocumentPages.h"
#include "support/TestDatabase.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

namespace {

using ReportBrowserTest = BrowserFixture;

// A one-page mission template over the data module's link.
ReportTemplate missionTemplate() {
    // The first text mixes a data link with fixed right-to-left text, so the preview test can
    // check that the field is replaced and the fixed text kept; Memo1 is also the object the
    // unknown-source error names.
    ReportTemplate t;
    t.name = QStringLiteral("Ordre de mission");
    ReportPage page;
    ReportBand title;
    title.kind = ReportBand::Kind::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    title.height = 50;
    ReportText number = SampleTemplate::box("Memo1", 0, 0, 190, 8, QStringLiteral("[frxDBDatasetMISSION.\"N_MISSION\"]  :المرجــــــع"));
    number.rightToLeft = true;
    number.hAlign = ReportText::HAlign::Right;
    ReportText place = SampleTemplate::box("Memo2", 0, 10, 190, 8, QStringLiteral("[frxDBDatasetMISSION.\"LIEU_MISSION\"]"));
    title.objects = {number, place};
    page.bands = {title};
    t.pages = {page};
    return t;
}

// Uses the static entry point rather than the fixture because it checks the FormReportBrowser
// instance the entry point keeps and shows again on the next call.
TEST(ReportBrowserOpening, TheFirstOpeningCreatesTheFolderAndLaterOnesReuseTheBrowser) {
    QTemporaryDir exeDir;
    ScopedExecutableFolder exe(exeDir.path());
    FakeMessageService messages;
    FakeWindowService windows;
    const QString folder = exeDir.path() + "/rapports/missions/";
    TFormReportBrowser* first = nullptr;
    // The handler runs while the browser is shown modally, so the first opening is checked from
    // inside it before it returns Rejected.
    windows.onNextModal([&](QDialog& d) {
        first = &dynamic_cast<TFormReportBrowser&>(d);
        EXPECT_EQ(d.windowTitle(), "Gestion des Rapports");
        EXPECT_EQ(d.objectName(), "FormReportBrowser");
        EXPECT_EQ(d.size(), QSize(650, 520));
        EXPECT_EQ(d.findChild<QLabel*>("lblMissionInfo")->text(), "Dossier: " + folder);
        EXPECT_EQ(BrowserFixture::entries(*first), QStringList{"Aucun rapport - dossier créé"});
        EXPECT_TRUE(QDir(folder).exists());
        // The first listing created the folder, so a refresh now finds it existing and empty and
        // shows the other placeholder.
        BrowserFixture::click(*first, "btnRefresh");
        EXPECT_EQ(BrowserFixture::entries(*first), QStringList{"Aucun rapport disponible"});
        return int(QDialog::Rejected);
    });
    TFormReportBrowser::ShowMissionReports();
    ASSERT_TRUE(first);
    EXPECT_EQ(FormReportBrowser.data(), first);
    EXPECT_EQ(windows.shown(), QStringList{"TFormReportBrowser"});

    // The next opening: the same browser, the list filled again, the folder path set again.
    QFile f(folder + "Ordre.fr3");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QTemporaryDir otherExe;
    // Pointing the executable elsewhere before the second opening shows the path is read again on
    // each opening: only the other folder's Autre.fp3 is listed, not Ordre.fr3.
    ScopedExecutableFolder moved(otherExe.path());
    QFile other(otherExe.path() + "/rapports/missions/Autre.fp3");
    ASSERT_TRUE(QDir().mkpath(otherExe.path() + "/rapports/missions"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    windows.onNextModal([&](QDialog& d) {
        EXPECT_EQ(&d, first);
        EXPECT_EQ(BrowserFixture::entries(*first), QStringList{"Autre.fp3"});
        return int(QDialog::Rejected);
    });
    TFormReportBrowser::ShowMissionReports();
    EXPECT_EQ(first->rapportsFolder(), otherExe.path() + "/rapports/missions/");
    EXPECT_TRUE(messages.texts().isEmpty());
    // Deleted here because the entry point reuses the instance it holds, and a later test calling
    // it must not get this one.
    delete FormReportBrowser.data();
}

TEST_F(ReportBrowserTest, ListsTemplatesBeforePreparedPages) {
    for (const char* name : {"a.fp3", "z.fr3", "B.FR3", "m.fp3", "lisez-moi.txt"}) put(name, "");
    auto browser = open();
    // B.FR3 comes before z.fr3 and the .fp3 files follow all templates; the .txt file is not
    // listed.
    EXPECT_EQ(entries(*browser), (QStringList{"B.FR3", "z.fr3", "a.fp3", "m.fp3"}));
    // No entry is selected on opening, which the show and edit buttons rely on to ask for one.
    EXPECT_TRUE(selected(*browser).isEmpty());
    EXPECT_EQ(browser->findChild<QLabel*>("lblTitle")->text(), "Rapports disponibles :");
    EXPECT_EQ(browser->findChild<QLabel*>("lblTitle")->buddy(), list(*browser));
    QStringList captions;
    for (const char* name : {"btnShowReport", "btnRefresh", "btnEditReport", "btnNewReport"})
        captions << browser->findChild<QPushButton*>(name)->text();
    EXPECT_EQ(captions, (QStringList{"Afficher le rapport", "Actualiser", "Modifier le rapport", "Nouveau rapport"}));
}

TEST_F(ReportBrowserTest, WithoutASelectionShowAndEditAskForOne) {
    putTemplate("Ordre.fr3", SampleTemplate::build());
    auto browser = open();
    click(*browser, "btnShowReport");
    click(*browser, "btnEditReport");
    browser->lstReportsDblClick();   // a double click on no entry does nothing
    // Show and edit ask with different texts and the double click adds none, so exactly two
    // messages are expected.
    EXPECT_EQ(messages.messages(), (QStringList{"Veuillez sélectionner un rapport", "Veuillez sélectionner un rapport à modifier"}));
    EXPECT_TRUE(windows.shown().isEmpty());
}

TEST_F(ReportBrowserTest, PlaceholdersAreIgnoredByShowAndEdit) {
    for (const char* placeholder : {"Aucun rapport - dossier créé", "Aucun rapport disponible"}) {
        auto browser = open();   // the first opening creates the folder, the second finds it empty
        ASSERT_EQ(entries(*browser), QStringList{QString::fromUtf8(placeholder)});
        select(*browser, QString::fromUtf8(placeholder));
        click(*browser, "btnShowReport");
        click(*browser, "btnEditReport");
        browser->lstReportsDblClick();
        // Placeholders are ignored silently: neither a message nor a window.
        EXPECT_TRUE(messages.texts().isEmpty()) << placeholder;
        EXPECT_TRUE(windows.shown().isEmpty()) << placeholder;
    }
}

TEST_F(ReportBrowserTest, ATemplateIsPreparedFromTheDataModulesLinksAndShown) {
    TestDatabase db(TestDatabase::Demo);
    TDataModule1& dm = db.openDataModule();
    // The query is reopened with the first mission's number as its parameter, so the template's
    // mission link has a known record and the preview's first text must start with that number.
    dm.FDTableMISSION->first();
    const QString number = dm.FDTableMISSION->currentValue(dm.FDTableMISSION->fieldIndex("N_MISSION")).toString();
    dm.FDQueryMISSION->close();
    dm.FDQueryMISSION->setParam("N_MISSION", number);
    dm.FDQueryMISSION->open();
    // The temporary database's folder stands for the executable's.
    putTemplate("Ordre.fr3", missionTemplate());
    auto browser = open();
    select(*browser, "Ordre.fr3");
    windows.onNextModal([&](QDialog& d) {
        auto& preview = dynamic_cast<ReportPreview&>(d);
        EXPECT_EQ(preview.windowTitle(), "Aperçu avant impression - Ordre de mission");
        EXPECT_EQ(allPages(preview.document()).size(), 1u);
        // The link is replaced by the mission number, while the fixed right-to-left text after it
        // is kept as written.
        EXPECT_EQ(allPages(preview.document())[0].texts.at(0).text, number + QStringLiteral("  :المرجــــــع"));
        // Its template is the browser's report object, open to the designer.
        EXPECT_TRUE(preview.findChild<QPushButton*>("btnDesign")->isEnabled());
        return int(QDialog::Accepted);
    });
    QTest::keyClick(list(*browser), Qt::Key_Return);   // Enter does what a double click does
    EXPECT_EQ(windows.shown(), QStringList{"ReportPreview"});
    // After a successful show, the browser's report object holds the template just loaded.
    EXPECT_EQ(browser->report(), missionTemplate());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ReportBrowserTest, PreparedPagesShowAsTheyWereSaved) {
    PreparedReport saved;
    saved.reportTemplate.name = "Liste";
    saved.pages.resize(2);
    // Two numbered pages, so the preview's page count shows that every saved page is loaded.
    for (int i = 0; i < 2; ++i) {
        saved.pages[size_t(i)].number = i + 1;
        saved.pages[size_t(i)].size = QSizeF(210, 297);
    }
    QDir().mkpath(folder());
    PreparedReportFile::save(file("Liste.fp3"), saved);
    auto browser = open();
    select(*browser, "Liste.fp3");
    windows.onNextModal([&](QDialog& d) {
        auto& preview = dynamic_cast<ReportPreview&>(d);
        EXPECT_EQ(allPages(preview.document()).size(), 2u);
        EXPECT_FALSE(preview.findChild<QPushButton*>("btnDesign")->isEnabled());   // no template behind them
        return int(QDialog::Accepted);
    });
    click(*browser, "btnShowReport");
    EXPECT_EQ(windows.shown(), QStringList{"ReportPreview"});
    // A prepared file is no template: the designer cannot open it.
    click(*browser, "btnEditReport");
    // Editing a .fp3 fails with the load message, and no designer is added to the windows shown.
    EXPECT_EQ(messages.messages(), QStringList{"Impossible de charger: Liste.fp3"});
    EXPECT_EQ(windows.shown(), QStringList{"ReportPreview"});
}

TEST_F(ReportBrowserTest, ATemplateThatCannotBePreparedIsAnError) {
    putTemplate("Ordre.fr3", missionTemplate());   // no data module: the link is unknown
    auto browser = open();
    select(*browser, "Ordre.fr3");
    click(*browser, "btnShowReport");
    ASSERT_EQ(messages.messages().size(), 1);
    // The error names both the unknown source and the first object that uses it.
    EXPECT_EQ(messages.messages()[0], "Erreur: Source de données inconnue « frxDBDatasetMISSION » (objet Memo1)");
    EXPECT_TRUE(windows.shown().isEmpty());
}

TEST_F(ReportBrowserTest, UnreadableFilesAreRefusedWithoutRunningAnything) {
    const QByteArray good = ReportTemplateFile::toJson(SampleTemplate::build());
    // The first half of a valid template, so its JSON stops partway.
    put("tronque.fr3", good.left(good.size() / 2));
    // A well-formed file in another format, which must be refused just the same.
    put("autre.fr3", "<?xml version=\"1.0\"?><TfrxReport Version=\"6.0\"><TfrxReportPage/></TfrxReport>");
    // Well-formed JSON whose text holds a long run of nested brackets.
    put("hostile.fr3", R"({"format":"tolve-report","version":1,"pages":[{"bands":[{"kind":"reportTitle","objects":[{"text":"[(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1]"}]}]}]})");
    put("etrange.fp3", "{\"format\": \"tolve-prepared\", \"version\": 1, \"pages\": [{\"texts\": [[0, 0, 1, 1, \"x\", 7, 7]]}]}");
    put("vide.fp3", "");
    put("enorme.fr3", "");
    // Sized past the limit by ten bytes; its content is only the zeros that resize adds.
    QFile::resize(file("enorme.fr3"), ReportTemplateFile::kMaxBytes + 10);
    // A named pipe with a template's name; opening it for reading would wait for a writer, so it
    // must never be opened.
    ASSERT_EQ(mkfifo(QFile::encodeName(file("tube.fr3")).constData(), 0600), 0);
    putTemplate("bon.fr3", SampleTemplate::build());
    auto browser = open();
    EXPECT_FALSE(entries(*browser).contains("tube.fr3"));   // a pipe is no file: not even listed
    select(*browser, "bon.fr3");
    browser->btnEditReportClick();   // the report object now holds a good template
    // Clears the message from the good edit so only the refusals are compared below.
    messages.clear();
    const QByteArray before = bytes("tronque.fr3");
    for (const char* entry : {"tronque.fr3", "autre.fr3", "hostile.fr3", "enorme.fr3", "etrange.fp3", "vide.fp3"}) {
        select(*browser, QString::fromUtf8(entry));
        click(*browser, "btnShowReport");
        // .fp3 files are only shown, never edited, which is why those two names appear once below
        // and each .fr3 name twice.
        if (!QString::fromUtf8(entry).endsWith(".fp3")) click(*browser, "btnEditReport");
    }
    EXPECT_EQ(messages.messages(),
              (QStringList{"Impossible de charger: tronque.fr3", "Impossible de charger: tronque.fr3", "Impossible de charger: autre.fr3",
                           "Impossible de charger: autre.fr3", "Impossible de charger: hostile.fr3", "Impossible de charger: hostile.fr3",
                           "Impossible de charger: enorme.fr3", "Impossible de charger: enorme.fr3", "Impossible de charger: etrange.fp3",
                           "Impossible de charger: vide.fp3"}));
    EXPECT_EQ(windows.shown(), QStringList{"ReportDesigner"});   // the good template's edit only
    // A refused file never replaces the report object, so it still holds the good template loaded
    // by the edit above.
    EXPECT_EQ(browser->report(), SampleTemplate::build());
    // Refused reads leave the file byte for byte as it was.
    EXPECT_EQ(bytes("tronque.fr3"), before);
}

TEST_F(ReportBrowserTest, EditingSavesWhatTheDesignerLeftAndSaysSo) {
    putTemplate("Ordre.fr3", SampleTemplate::build());
    putTemplate("Autre.fr3", ReportTemplate());
    auto browser = open();
    select(*browser, "Ordre.fr3");
    windows.onNextModal([&](QDialog& d) {
        auto& designer = dynamic_cast<ReportDesigner&>(d);
        EXPECT_EQ(designer.reportTemplate(), SampleTemplate::build());
        EXPECT_EQ(designer.filePath(), file("Ordre.fr3"));
        // The first object selected is Memo1, as the expected template below shows: it is moved
        // down 5 and loses its bold.
        designer.editor().select({0, 0});
        designer.editor().moveBy(0, 5);
        designer.editor().setBold(false);
        return int(QDialog::Rejected);   // closed without saving in it: saved all the same
    });
    click(*browser, "btnEditReport");
    ReportTemplate expected = SampleTemplate::build();
    expected.findObject("Memo1")->top = 5;
    expected.findObject("Memo1")->font.bold = false;
    EXPECT_EQ(ReportTemplateFile::load(file("Ordre.fr3")), expected);
    EXPECT_EQ(browser->report(), expected);
    EXPECT_EQ(messages.messages(), QStringList{"Rapport modifié et sauvegardé: Ordre.fr3"});
    // Autre.fr3 now comes before Ordre.fr3.
    EXPECT_EQ(entries(*browser), (QStringList{"Autre.fr3", "Ordre.fr3"}));   // filled again
}

TEST_F(ReportBrowserTest, AFailedSaveAfterEditingIsAnErrorAndTheListStays) {
    putTemplate("Ordre.fr3", SampleTemplate::build());
    auto browser = open();
    select(*browser, "Ordre.fr3");
    windows.onNextModal([&](QDialog&) {
        // The file turns into a folder while the designer is open: the save cannot replace it.
        QFile::remove(file("Ordre.fr3"));
        EXPECT_TRUE(QDir().mkdir(file("Ordre.fr3")));
        return int(QDialog::Accepted);
    });
    click(*browser, "btnEditReport");
    ASSERT_EQ(messages.messages().size(), 1);
    // Only the Erreur: prefix is checked; the rest of the text is not fixed here.
    EXPECT_TRUE(messages.messages()[0].startsWith("Erreur: ")) << messages.messages()[0].toStdString();
    // The list is not refilled after the failure, so the entry and its selection stay.
    EXPECT_EQ(entries(*browser), QStringList{"Ordre.fr3"});
    EXPECT_EQ(selected(*browser), "Ordre.fr3");
}

TEST_F(ReportBrowserTest, TabGoesFromTheListAlongTheButtons) {
    auto browser = open();
    list(*browser)->setFocus();
    QStringList seen;
    // Focus is recorded before each Tab, so six steps show the list, the four buttons in order,
    // then the list again.
    for (int i = 0; i < 6; ++i) {
        seen << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, (QStringList{"lstReports", "btnShowReport", "btnRefresh", "btnEditReport", "btnNewReport", "lstReports"}));
}

} // namespace

namespace {

// A picture of the browser over a few reports when TOLVE_SCREENSHOT_DIR names a folder.
TEST_F(ReportBrowserTest, Screenshot) {
    // Skipped unless the variable names a folder, so an ordinary run writes no picture.
    const QString pictures = qEnvironmentVariable("TOLVE_SCREENSHOT_DIR");
    if (pictures.isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the picture";
    ASSERT_TRUE(QDir().mkpath(pictures));
    for (const char* name : {"Ordre de mission.fr3", "Missions 2026.fr3", "Ordre de mission - Oran.fp3", "Liste du mois.fp3"})
        putTemplate(QString::fromUtf8(name), SampleTemplate::build());
    auto browser = open();
    select(*browser, "Missions 2026.fr3");
    // Lets pending events, such as the selection's repaint, be processed before the window is
    // grabbed.
    QTest::qWait(50);
    ASSERT_TRUE(browser->grab().save(QDir(pictures).filePath("report-browser.png")));
}

} // namespace
