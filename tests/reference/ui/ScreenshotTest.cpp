// Writes pictures of the four editors over the demo data when TOLVE_SCREENSHOT_DIR
// names a folder (docs/screenshots); skipped otherwise.
#include "EditorDriver.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UContrat.h"
#include "reference/ui/UFONCTION.h"
#include "reference/ui/UN_ABS.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <functional>
#include <memory>

namespace {

TESTS_ON_THE_FILE_ONLY(EditorScreenshots);

TEST(EditorScreenshots, WritesOnePicturePerEditor) {
    // Without the variable the test skips, so ordinary runs write no files; mkpath creates the
    // folder and any missing parents.
    const QString folder = qEnvironmentVariable("TOLVE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(QDir().mkpath(folder));

    struct Shot {
        const char* file;
        // A factory per picture, so each editor is built fresh; tab 0 leaves the entry panel on
        // its first page.
        std::function<std::unique_ptr<EditorFormBase>()> make;
        QString selectedCode;
        int tab = 0;   // page of the entry panel shown
    };
    const Shot shots[] = {
        {"fonctions.png", [] { return std::make_unique<TFormFONCTION>(); }, "2"},
        {"fonctions_arabe.png", [] { return std::make_unique<TFormFONCTION>(); }, "4", 1},
        {"centres_de_frais.png", [] { return std::make_unique<TFormcentredefrais>(); }, "200"},
        {"types_contrats.png", [] { return std::make_unique<TFormTypesContrats>(); }, "CDD"},
        {"natures_absence.png", [] { return std::make_unique<TFormNATURE_ABS>(); }, "AA"},
    };
    FakeMessageService messages;
    TestDatabase db(TestDatabase::Demo);
    db.openDataModule();
    // The demo database is opened once and shared by every shot.
    for (const Shot& shot : shots) {
        std::unique_ptr<EditorFormBase> form = shot.make();
        form->show();
        EditorDriver::activate(form.get());
        EditorDriver ui(form.get());
        // The row is picked by code so the entry panel shows that record in the picture.
        ui.clickRowWithCode(shot.selectedCode);
        if (shot.tab) ui.child<QTabWidget>("PageControl1")->setCurrentIndex(shot.tab);
        // Lets the selection and the tab change be painted before the form is grabbed.
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(shot.file);
        ASSERT_TRUE(form->grab().save(path)) << qPrintable(path);
        // Reading the file back checks that the picture was written at the form's own size.
        const QImage written(path);
        EXPECT_EQ(written.size(), form->size()) << shot.file;
    }
}

} // namespace
