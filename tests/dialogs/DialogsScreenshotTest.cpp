// Writes pictures of the statement and export dialogs over the demo data when
// TOLVE_SCREENSHOT_DIR names a folder (docs/screenshots); skipped otherwise.
#include "monthly/ui/USaisieMAP.h"
#include "monthly/ui/USaisieMAPmulti.h"
#include "report/ui/ReportPreview.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include <QCheckBox>
#include <QDir>
#include <QImage>

namespace {

// Empty when the variable is unset, and both tests then skip.
QString screenshotFolder() { return qEnvironmentVariable("TOLVE_SCREENSHOT_DIR"); }

// Pending events are processed first so the window's layout and paint are up to date before it is
// grabbed. The file is then read back to check it has the window's size. The ASSERT returns only
// from save, not from the calling test.
void save(QWidget& window, const QString& name) {
    QApplication::processEvents();
    const QString path = QDir(screenshotFolder()).filePath(name);
    ASSERT_TRUE(window.grab().save(path)) << qPrintable(path);
    EXPECT_EQ(QImage(path).size(), window.size());
}

TEST(DialogsScreenshot, TheStatementDialogAndItsPreview) {
    if (screenshotFolder().isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(QDir().mkpath(screenshotFolder()));
    FakeMessageService messages;
    FakeWindowService windows;
    TestDatabase db(TestDatabase::Demo);
    db.openDataModule();
    TFormSaisieMAP form;
    WindowDriver ui(&form);
    WindowDriver::activate(&form);
    for (int i = 0; i < 3; ++i) ui.key(Qt::Key_Down);   // Mars
    ui.key(Qt::Key_Tab);
    save(form, "statement-dialog.png");

    // The preview opens modally during the click below. The fake window service hands it to this
    // callback, which sizes it, waits until it is shown, saves it and returns Rejected to close
    // it.
    windows.onNextModal([](QDialog& preview) {
        preview.resize(1280, 820);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
        QTest::qWait(50);
        save(preview, "statement-dialog-preview.png");
        return int(QDialog::Rejected);
    });
    ui.click("BtnValider");
    // Only the preview was shown, and no message came during the run.
    EXPECT_EQ(windows.shown(), QStringList{"ReportPreview"});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// Pictured half-way through writing its rows.
class ExportPictured : public TFormSaisieMAPmulti {
public:
    void UpdateProgress(int position, int maximum, const QString& text) override {
        TFormSaisieMAPmulti::UpdateProgress(position, maximum, text);
        // taken makes the picture once, at the first progress report whose position reaches 60.
        if (!taken && position >= 60) {
            taken = true;
            save(*this, "export-dialog.png");
        }
    }
    bool taken = false;
};

TEST(DialogsScreenshot, TheExportDialogWhileItRuns) {
    if (screenshotFolder().isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(QDir().mkpath(screenshotFolder()));
    FakeMessageService messages;
    TestDatabase db(TestDatabase::Demo);
    db.openDataModule();
    ExportPictured form;
    WindowDriver ui(&form);
    WindowDriver::activate(&form);
    // Three months ticked. fileNext supplies the path that the save dialog would otherwise ask the
    // user for.
    for (const char* name : {"chkJanvier", "chkFevrier", "chkMars"}) ui.child<QCheckBox>(name)->setChecked(true);
    messages.fileNext(QDir(db.folder()).filePath("export-demo.xlsx"));
    ui.click("BtnValider");
    EXPECT_TRUE(form.taken);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("Export termine avec succes !")) << messages.last().toStdString();
}

} // namespace
