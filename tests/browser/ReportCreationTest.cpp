/*
 * Tests the browser's new-report button: a prompted answer names the file, an existing name leads
 * to a yes-or-no question, and the designer opens on an empty or an existing template. Whatever
 * the designer holds when it closes is saved, even if it was rejected. Each prompt and answer is
 * queued on the fake message service before the click, and modal handlers act inside the designer.
 * Failure cases check that a refused name, an unreadable file or a declined question leaves the
 * folder and the list as they were.
 */
#include "BrowserFixture.h"
#include "report/SampleTemplate.h"
#include "report/ui/ReportDesigner.h"

namespace {

using ReportCreationTest = BrowserFixture;

TEST_F(ReportCreationTest, TheAnswerNamesTheFileAndAClosedDesignerStillCreatesIt) {
    const struct {
        const char* answer;
        const char* file;
    } cases[] = {
        {"Missions 2026", "Missions 2026.fr3"},
        {"Ordre.fr3", "Ordre.fr3"},
        {"Ordre.FR3", "Ordre.FR3.fr3"},
        {"Rapport_Nouveau", "Rapport_Nouveau.fr3"},
    };
    // One browser serves all four answers, so every created file joins the same list, and messages
    // and windows are cleared each round so the checks see only that round.
    auto browser = open();
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.file);
        messages.clear();
        windows.clear();
        messages.inputNext(true, QString::fromUtf8(c.answer));
        // No handler: the designer is closed at once, nothing done in it.
        click(*browser, "btnNewReport");
        EXPECT_EQ(messages.fileDialogTitles().last(), "Nouveau rapport");
        EXPECT_EQ(messages.lastPrompt, "Nom du rapport (sans extension):");
        EXPECT_EQ(messages.lastPromptDefault, "Rapport_Nouveau");
        EXPECT_EQ(windows.shown(), QStringList{"ReportDesigner"}) << c.answer;
        EXPECT_EQ(messages.messages(), QStringList{"Rapport créé et sauvegardé: " + name});
        ASSERT_TRUE(QFile::exists(file(name))) << c.file;
        EXPECT_EQ(ReportTemplateFile::load(file(name)), ReportTemplate());   // an empty template
        // The list is filled again after creation and the new file is selected in it.
        EXPECT_EQ(selected(*browser), name);
    }
    // Ordre.fr3 comes before Ordre.FR3.fr3, so names are not ordered by raw code point, where F
    // would come before f.
    EXPECT_EQ(entries(*browser), (QStringList{"Missions 2026.fr3", "Ordre.fr3", "Ordre.FR3.fr3", "Rapport_Nouveau.fr3"}));
}

TEST_F(ReportCreationTest, WhatIsDrawnInTheDesignerIsSaved) {
    auto browser = open();
    messages.inputNext(true, "Liste");
    windows.onNextModal([&](QDialog& d) {
        auto& designer = dynamic_cast<ReportDesigner&>(d);
        EXPECT_EQ(designer.reportTemplate(), ReportTemplate());
        EXPECT_EQ(designer.filePath(), file("Liste.fr3"));
        // The checks below expect the text added on the first band to be named Memo1.
        designer.editor().addText(0, QPointF(10, 10));
        designer.editor().setText("Ordre de mission");
        return int(QDialog::Accepted);
    });
    click(*browser, "btnNewReport");
    const ReportTemplate saved = ReportTemplateFile::load(file("Liste.fr3"));
    ASSERT_TRUE(saved.findObject("Memo1"));
    EXPECT_EQ(saved.findObject("Memo1")->text, "Ordre de mission");
    EXPECT_EQ(browser->report(), saved);
}

TEST_F(ReportCreationTest, AnEmptyAnswerOrACancelledPromptEndsTheCreation) {
    auto browser = open();
    messages.inputNext(true, "");
    click(*browser, "btnNewReport");
    messages.inputNext(false, "ignoré");
    click(*browser, "btnNewReport");
    // Both rounds reach the prompt, but neither goes further: no message, no window and no file.
    EXPECT_EQ(messages.fileDialogTitles(), (QStringList{"Nouveau rapport", "Nouveau rapport"}));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(windows.shown().isEmpty());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Still the placeholder from the opening, which created the folder and found nothing to list.
    EXPECT_EQ(entries(*browser), QStringList{"Aucun rapport - dossier créé"});
}

TEST_F(ReportCreationTest, AnExistingNameAsksAndNoLeavesTheFileUntouched) {
    putTemplate("Ordre.fr3", SampleTemplate::build());
    const QByteArray before = bytes("Ordre.fr3");
    const QDateTime modified = QFileInfo(file("Ordre.fr3")).lastModified();
    auto browser = open();
    messages.inputNext(true, "Ordre");
    // Answers no to the question about the existing file.
    messages.answerNext(false);
    click(*browser, "btnNewReport");
    EXPECT_EQ(messages.entries().size(), 1);
    EXPECT_EQ(messages.entries()[0].kind, MessageService::Kind::Question);
    EXPECT_EQ(messages.entries()[0].text, "Le rapport \"Ordre.fr3\" existe déjà. Voulez-vous le modifier?");
    EXPECT_TRUE(windows.shown().isEmpty());
    EXPECT_EQ(bytes("Ordre.fr3"), before);
    // Both the bytes and the modification time are compared, so even rewriting the same content
    // would be caught.
    EXPECT_EQ(QFileInfo(file("Ordre.fr3")).lastModified(), modified);
}

TEST_F(ReportCreationTest, AnExistingNameAndYesOpensItInTheDesigner) {
    putTemplate("Ordre.fr3", SampleTemplate::build());
    auto browser = open();
    messages.inputNext(true, "Ordre.fr3");
    messages.answerNext(true);
    windows.onNextModal([&](QDialog& d) {
        auto& designer = dynamic_cast<ReportDesigner&>(d);
        EXPECT_EQ(designer.reportTemplate(), SampleTemplate::build());
        designer.editor().select({1, 1});
        // Removing the object selected at index 1 takes Memo5 out while Memo4 stays; the designer
        // is rejected, yet the file is saved.
        designer.editor().removeSelected();
        return int(QDialog::Rejected);
    });
    click(*browser, "btnNewReport");
    // The message differs from the edit button's: it says the report was modified, without the
    // saved part.
    EXPECT_EQ(messages.messages(), QStringList{"Rapport modifié: Ordre.fr3"});
    const ReportTemplate saved = ReportTemplateFile::load(file("Ordre.fr3"));
    EXPECT_EQ(saved.findObject("Memo5"), nullptr);
    EXPECT_TRUE(saved.findObject("Memo4"));
    EXPECT_EQ(selected(*browser), "Ordre.fr3");
}

TEST_F(ReportCreationTest, AnUnreadableExistingFileIsNotOverwritten) {
    // A template file cut off inside its page list.
    put("Ordre.fr3", "{\"format\": \"tolve-report\", \"version\": 1, \"pages\": [");
    const QByteArray before = bytes("Ordre.fr3");
    auto browser = open();
    messages.inputNext(true, "Ordre");
    messages.answerNext(true);
    click(*browser, "btnNewReport");
    // Yes was answered, but the load fails first, so the designer never opens and the file stays
    // as it was.
    EXPECT_EQ(messages.messages(), QStringList{"Impossible de charger: Ordre.fr3"});
    EXPECT_TRUE(windows.shown().isEmpty());
    EXPECT_EQ(bytes("Ordre.fr3"), before);
}

TEST_F(ReportCreationTest, AFailedSaveSaysErrorAndLeavesTheListAsItWas) {
    putTemplate("Ordre.fr3", SampleTemplate::build());
    auto browser = open();
    const QStringList before = entries(*browser);
    const struct {
        QString answer;
        const char* reason;
    } cases[] = {
        {QString(300, u'x'), "Le nom du fichier est trop long."},
        {QStringLiteral("../../Ailleurs"), "ne peut contenir ni « / » ni « \\ »"},
    };
    for (const auto& c : cases) {
        messages.clear();
        messages.inputNext(true, c.answer);
        click(*browser, "btnNewReport");
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages()[0].startsWith("Erreur: ")) << messages.messages()[0].toStdString();
        EXPECT_TRUE(messages.messages()[0].contains(QString::fromUtf8(c.reason))) << messages.messages()[0].toStdString();
        EXPECT_EQ(entries(*browser), before);
    }
    // The answer that climbs folders has left no file beside the executable.
    EXPECT_FALSE(QFile::exists(exeDir.filePath("Ailleurs.fr3")));
    // Hidden files are listed too, so any leftover file from the failed saves would show here.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ordre.fr3"});
}

} // namespace
