// Writes a picture of the holidays window over the demonstration company's year when
// TOLVE_SCREENSHOT_DIR names a folder (docs/screenshots); skipped otherwise.
#include "holidays/ui/UJoursFeries.h"
#include "support/FakeMessageService.h"
#include "support/ScopedOverrides.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include <QDir>
#include <QImage>

namespace {

TEST(HolidaysScreenshot, ShowsTheYearWithAReligiousHolidayToConfirm) {
    const QString folder = qEnvironmentVariable("TOLVE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the picture";
    ASSERT_TRUE(QDir().mkpath(folder));
    ScopedClock clock(QDateTime(TestDatabase::demoDay(), QTime(10, 15)));
    FakeMessageService messages;
    TestDatabase db(TestDatabase::Demo);
    db.openDataModule();
    TFormJoursFeries form;
    form.show();
    WindowDriver::activate(&form);
    WindowDriver ui(&form);
    const int fitr = int(ui.column(1).indexOf(QString::fromUtf8("Aïd el-Fitr (1er jour)")));
    ASSERT_GE(fitr, 0);
    ui.clickRow(fitr);
    QTest::keyClick(&form, Qt::Key_F10);   // under modification: the date about to be confirmed
    QApplication::processEvents();
    const QString path = QDir(folder).filePath("jours_feries.png");
    ASSERT_TRUE(form.grab().save(path)) << qPrintable(path);
    EXPECT_EQ(QImage(path).size(), form.size());
}

} // namespace
