/*
 * Checks where the mission template comes from. The shipped and installed JSON files must equal
 * the template built in code. A valid file in the database folder's modeles directory replaces the
 * built-in template, and a missing or damaged file gives way to it. MissionTemplate::load returns
 * the template together with a problem text. The data module keeps that text in
 * frxReportMISSIONProblem instead of showing a message.
 */
#include "MissionFixture.h"
#include "dm/DM.h"
#include "missions/MissionTemplate.h"
#include "report/ReportTemplateFile.h"
#include "support/FakeMessageService.h"
#include "support/QStringPrinter.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(MissionTemplateFile, TheShippedFileAndItsInstalledCopyAreTheBuiltInTemplate) {
    const ReportTemplate builtIn = MissionTemplate::build();
    // Both paths come from build macros, so any change to MissionTemplate::build must also be
    // written to both files.
    EXPECT_EQ(ReportTemplateFile::load(QStringLiteral(TOLVE_SHIPPED_MISSION_TEMPLATE)), builtIn);
    EXPECT_EQ(ReportTemplateFile::load(QStringLiteral(TOLVE_INSTALLED_MISSION_TEMPLATE)), builtIn);
    EXPECT_EQ(builtIn.name, "frxReportMISSION");
}

class MissionTemplateInstalled : public ::testing::Test {
protected:
    // An ASSERT failure here only ends this helper, not the calling test, which then carries on
    // with whatever file exists.
    void install(const QByteArray& bytes) {
        ASSERT_TRUE(QDir(db.folder()).mkpath("modeles"));
        QFile f(MissionTemplate::installedPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    FakeMessageService messages;
    TestDatabase db;
};

TEST_F(MissionTemplateInstalled, TheDataModulePrintsWithTheFileBesideTheProgram) {
    EXPECT_EQ(MissionTemplate::installedPath(), QDir(db.folder()).filePath("modeles/frxReportMISSION.json"));
    ReportTemplate company = MissionTemplate::build();
    // One changed text is enough to tell the installed file apart from the built-in template.
    company.findObject("MemoSigle")->text = QString::fromUtf16(u"ش.و.ن");
    install(ReportTemplateFile::toJson(company));
    // Opening the data module loads the installed file.
    EXPECT_EQ(db.openDataModule().frxReportMISSION, company);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(MissionTemplateInstalled, AMissingOrDamagedFileGivesWayToTheBuiltInTemplate) {
    EXPECT_EQ(MissionTemplate::installedOrBuiltIn(), MissionTemplate::build());
    EXPECT_EQ(MissionTemplate::load().problem, QString());   // no file: nothing to say
    // The four inputs are empty, cut short, of another format, and well-formed JSON whose field
    // reference is never closed.
    const QByteArray damaged[] = {"", "{\"format\": \"tolve-report\", \"version\": 1, \"pages\": [", "{\"format\": \"autre\"}",
                                  "{\"format\":\"tolve-report\",\"version\":1,\"pages\":[{\"bands\":[{\"kind\":\"reportTitle\","
                                  "\"objects\":[{\"text\":\"[frxDBDatasetMISSION.\"}]}]}]}"};
    for (const QByteArray& bytes : damaged) {
        install(bytes);
        const MissionTemplate::Loaded loaded = MissionTemplate::load();
        EXPECT_EQ(loaded.reportTemplate, MissionTemplate::build()) << bytes.constData();
        // Said, with the file and the reason, rather than silently printed otherwise.
        EXPECT_TRUE(loaded.problem.startsWith("Modèle des ordres de mission non utilisé")) << loaded.problem.toStdString();
        EXPECT_TRUE(loaded.problem.contains(MissionTemplate::installedPath())) << loaded.problem.toStdString();
        // Every kind of damage, whether in the JSON, the format or a field reference, is reported
        // with the same word.
        EXPECT_TRUE(loaded.problem.contains("illisible")) << loaded.problem.toStdString();
    }
    // The last damaged file is still in place when the data module opens.
    TDataModule1& dm = db.openDataModule();
    EXPECT_EQ(dm.frxReportMISSION, MissionTemplate::build());
    EXPECT_TRUE(dm.frxReportMISSIONProblem.contains(MissionTemplate::installedPath()));
    // The problem is kept rather than shown in a message box; the print test shows it reaching the
    // status bar.
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
