// Writes a picture of the absence entry window over the demo data when
// TOLVE_SCREENSHOT_DIR names a folder (docs/screenshots); skipped otherwise.
#include "AbsenceFormDriver.h"
#include "data/Clock.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/ScopedOverrides.h"
#include "support/TestEngines.h"
#include <QDir>
#include <QImage>

namespace {

TESTS_ON_THE_FILE_ONLY(AbsencesScreenshot);

TEST(AbsencesScreenshot, ShowsTheWindowOverTheDemoAbsences) {
    const QString folder = qEnvironmentVariable("TOLVE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the picture";
    ASSERT_TRUE(QDir().mkpath(folder));
    ScopedClock clock(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    FakeMessageService messages;
    {
        TestDatabase db(TestDatabase::Demo);
        db.openDataModule();
        AbsenceFormDriver ui;
        ASSERT_GT(ui.listRows(), 10);
        ui.clickRow(2);
        ui.key(Qt::Key_F10);   // an absence under modification: every box filled
        QApplication::processEvents();
        const QString path = QDir(folder).filePath("absences.png");
        ASSERT_TRUE(ui.form->grab().save(path)) << qPrintable(path);
        EXPECT_EQ(QImage(path).size(), ui.form->size());
    }
}

} // namespace
