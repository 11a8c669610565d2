// Writes pictures of the register over the demo data when TOLVE_SCREENSHOT_DIR names a
// folder (docs/screenshots); skipped otherwise. Run under a real display server (Xvfb)
// for a maximised window of a useful size.
#include "RegisterDriver.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTabWidget>

namespace {

TESTS_ON_THE_FILE_ONLY(RegisterScreenshots);

TEST(RegisterScreenshots, FrenchAndArabicTabsOverTheDemoData) {
    const QString folder = qEnvironmentVariable("TOLVE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(QDir().mkpath(folder));
    FakeMessageService messages;
    TestDatabase db(TestDatabase::Demo);
    db.openDataModule();
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.child<QRadioButton>("rbTous")->click();
    ui.clickRow("1005");   // the departed 1013 stays unselected, so its light red shows
    ui.click("btnEdit");
    // Without a window manager nothing honours "maximised": take the screen's size.
    form.setGeometry(form.screen()->availableGeometry());
    auto* tabs = ui.child<QTabWidget>("PageControl1");
    const struct {
        const char* file;
        int tab;
    } shots[] = {{"employee-register.png", 0}, {"employee-register-arabic.png", 1}};
    for (const auto& shot : shots) {
        tabs->setCurrentIndex(shot.tab);
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(shot.file);
        ASSERT_TRUE(form.grab().save(path)) << qPrintable(path);
        EXPECT_EQ(QImage(path).size(), form.size()) << shot.file;
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
