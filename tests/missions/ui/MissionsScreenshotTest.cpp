// Writes a picture of the mission window over the demo orders when TOLVE_SCREENSHOT_DIR
// names a folder (docs/screenshots); skipped otherwise.
#include "MissionFormDriver.h"
#include "support/FakeMessageService.h"
#include "support/ScopedOverrides.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QDir>
#include <QImage>

namespace {

TESTS_ON_THE_FILE_ONLY(MissionsScreenshot);

TEST(MissionsScreenshot, ShowsTheWindowOverTheDemoOrders) {
    const QString folder = qEnvironmentVariable("TOLVE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the picture";
    ASSERT_TRUE(QDir().mkpath(folder));
    ScopedClock clock(QDateTime(TestDatabase::demoDay(), QTime(10, 15)));
    FakeMessageService messages;
    TestDatabase db(TestDatabase::Demo);
    db.openDataModule();
    MissionFormDriver ui;
    ASSERT_EQ(ui.listRows(), 5);
    ui.WindowDriver::clickRow(2);
    ui.key(Qt::Key_F10);   // an order under modification: every box filled and enabled
    QApplication::processEvents();
    const QString path = QDir(folder).filePath("missions.png");
    ASSERT_TRUE(ui.form->grab().save(path)) << qPrintable(path);
    EXPECT_EQ(QImage(path).size(), ui.form->size());
}

} // namespace
