/*
 * Tests the mission report folder's helpers without any window: where the folder lies, how its
 * listing is built, and which placeholder stands in for an empty list. It also covers creating the
 * folder, the error when it cannot be made, and how a typed name becomes a template file name and
 * is judged. Each test works in its own temporary directory, so no listing sees another test's
 * files.
 */
#include "data/AppError.h"
#include "missions/MissionReportFolder.h"
#include "support/QStringPrinter.h"
#include "support/ScopedOverrides.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MissionReportFolder, LiesBesideTheExecutable) {
    QTemporaryDir dir;
    ScopedExecutableFolder exe(dir.path());
    EXPECT_EQ(MissionReportFolder::path(), dir.path() + "/rapports/missions/");
}

TEST(MissionReportFolder, AMissingFolderIsCreatedWithItsParents) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("rapports/missions/");
    // The first call creates the missing folder and says so in its placeholder; the second call
    // finds it existing and empty, so the two placeholders differ.
    EXPECT_EQ(MissionReportFolder::entries(folder), QStringList{"Aucun rapport - dossier créé"});
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(MissionReportFolder::entries(folder), QStringList{"Aucun rapport disponible"});
}

TEST(MissionReportFolder, ListsTemplatesThenPreparedPagesByName) {
    QTemporaryDir dir;
    for (const char* name : {"a.fp3", "z.fr3", "B.FR3", "m.FP3", "Ordre.fr3", ".cache.fr3", "notes.txt", "fr3", "x.fr3.bak"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkpath("dossier.fr3/sous.fr3"));   // folders are not files, and are not searched
    // Templates come before prepared pages, each group sorted by name, with the extension matched
    // without case. Hidden files are kept, while names that merely end in fr3 or carry another
    // final extension are dropped.
    EXPECT_EQ(MissionReportFolder::entries(dir.path()), (QStringList{".cache.fr3", "B.FR3", "Ordre.fr3", "z.fr3", "a.fp3", "m.FP3"}));
}

TEST(MissionReportFolder, AFolderThatCannotBeMadeIsAnError) {
    QTemporaryDir dir;
    // A plain file where the parent folder should be, so the folder below it cannot be created.
    QFile blocker(dir.filePath("rapports"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));   // a file where the folder should go
    blocker.close();
    try {
        MissionReportFolder::entries(dir.filePath("rapports/missions/"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        // Only the start of the message is fixed: the quoted folder path and the sentence before
        // it, followed by text this test does not check.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Impossible de créer le dossier \"%1\". ").arg(dir.filePath("rapports/missions/"))))
            << e.text().toStdString();
    }
}

TEST(MissionReportFolder, ANewTemplateIsNamedWithItsExtension) {
    const struct {
        const char* answer;
        const char* file;
    } cases[] = {
        {"Missions 2026", "Missions 2026.fr3"},
        {"Ordre.fr3", "Ordre.fr3"},
        {"Ordre.FR3", "Ordre.FR3.fr3"},   // the extension is compared with its case
        {"Rapport_Nouveau", "Rapport_Nouveau.fr3"},
        {"ordre.fp3", "ordre.fp3.fr3"},
        {"تكليف", "تكليف.fr3"},
    };
    // Only an exact lower-case .fr3 ending is kept; any other ending, .FR3 and .fp3 included, gets
    // .fr3 added after it.
    for (const auto& c : cases) EXPECT_EQ(MissionReportFolder::templateFileName(QString::fromUtf8(c.answer)), QString::fromUtf8(c.file));
}

TEST(MissionReportFolder, PlaceholdersPreparedPagesAndNamesThatLeaveTheFolder) {
    EXPECT_TRUE(MissionReportFolder::isPlaceholder("Aucun rapport disponible"));
    EXPECT_TRUE(MissionReportFolder::isPlaceholder("Aucun rapport - dossier créé"));
    // A placeholder is matched on its whole text, so a real file whose name starts the same is not
    // taken for one.
    EXPECT_FALSE(MissionReportFolder::isPlaceholder("Aucun rapport disponible.fr3"));
    EXPECT_TRUE(MissionReportFolder::isPrepared("Liste.FP3"));
    EXPECT_FALSE(MissionReportFolder::isPrepared("Liste.fr3"));
    // A slash or backslash anywhere, including a leading one, must produce a problem text.
    for (const char* name : {"../Ordre.fr3", "a/b.fr3", "..\\Ordre.fr3", "/etc/passwd.fr3"})
        EXPECT_FALSE(MissionReportFolder::nameProblem(QString::fromUtf8(name)).isEmpty()) << name;
    // Two dots before fr3, brackets, a percent sign and quotes all pass, so dots and punctuation
    // alone are not refused.
    for (const char* name : {"Ordre.fr3", "..fr3", "Mission [1] 50%.fr3", "L'ordre \"A\".fr3"})
        EXPECT_TRUE(MissionReportFolder::nameProblem(QString::fromUtf8(name)).isEmpty()) << name;
}

} // namespace
