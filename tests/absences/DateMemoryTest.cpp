#include "AbsenceFixture.h"
#include "absences/DateMemory.h"
#include "absences/ProfileText.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(ProfileText, ReadsKeysIgnoringCaseAndBlanks) {
    const QString text = "; note\n[Other]\nLastMois=9\n\n [ datememory ] \n lastmois = 03 \nLastAnnee=\"2025\"\n";
    EXPECT_EQ(ProfileText::value(text, "DateMemory", "LastMois"), "03");
    EXPECT_EQ(ProfileText::value(text, "DateMemory", "LastAnnee"), "2025");
    EXPECT_EQ(ProfileText::value(text, "DateMemory", "Missing"), "");
    EXPECT_EQ(ProfileText::value(text, "Missing", "LastMois"), "");
    EXPECT_EQ(ProfileText::value(QString(), "DateMemory", "LastMois"), "");
}

TEST(ProfileText, WritesAPlainFileFromNothing) {
    QString text = ProfileText::withValue(QString(), "DateMemory", "LastMois", "3");
    text = ProfileText::withValue(text, "DateMemory", "LastAnnee", "2025");
    EXPECT_EQ(text, "[DateMemory]\nLastMois=3\nLastAnnee=2025\n");
}

TEST(ProfileText, ChangesOneKeyAndKeepsEverythingElse) {
    const QString before = "; written by hand\n[DateMemory]\nLastMois=3\nNote=keep me\n\n[Other]\nLastMois=11\n";
    EXPECT_EQ(ProfileText::withValue(before, "DateMemory", "lastmois", "04"),
              "; written by hand\n[DateMemory]\nlastmois=04\nNote=keep me\n\n[Other]\nLastMois=11\n");
    // A new key goes at the end of its section, before the blank line that closes it.
    EXPECT_EQ(ProfileText::withValue(before, "DateMemory", "LastAnnee", "2025"),
              "; written by hand\n[DateMemory]\nLastMois=3\nNote=keep me\nLastAnnee=2025\n\n[Other]\nLastMois=11\n");
    EXPECT_EQ(ProfileText::withValue("[Other]\r\nA=1", "DateMemory", "LastMois", "3"),
              "[Other]\r\nA=1\r\n\r\n[DateMemory]\r\nLastMois=3\r\n");
}

class DateMemoryFile : public ::testing::Test {
protected:
    TestDatabase db;   // its folder stands for the executable's
};

TEST_F(DateMemoryFile, MissingFileReadsEmpty) {
    const DateMemory::Values v = DateMemory::read();
    EXPECT_TRUE(v.mois.isEmpty());
    EXPECT_TRUE(v.annee.isEmpty());
    EXPECT_EQ(QFileInfo(DateMemory::filePath()).absolutePath(), QFileInfo(db.folder()).absoluteFilePath());
}

TEST_F(DateMemoryFile, WritesAPlainIniFileBesideTheExecutable) {
    ASSERT_TRUE(DateMemory::write({"3", "2025"}));
    EXPECT_EQ(AbsenceFixture::dateMemoryText(), "[DateMemory]\nLastMois=3\nLastAnnee=2025\n");
    const DateMemory::Values v = DateMemory::read();
    EXPECT_EQ(v.mois, "3");
    EXPECT_EQ(v.annee, "2025");
    // No temporary file left behind.
    EXPECT_EQ(QDir(db.folder()).entryList({"date_memory*"}, QDir::Files), QStringList{"date_memory.ini"});
}

TEST_F(DateMemoryFile, KeepsWhatAPersonAddedAndReadsTheirEdits) {
    AbsenceFixture::writeDateMemory("; mois et année\n[DateMemory]\nLastMois = 7\nLastAnnee = 2024\n\n[Perso]\nCle=Valeur\n");
    EXPECT_EQ(DateMemory::read().mois, "7");
    ASSERT_TRUE(DateMemory::write({"08", "2025"}));
    EXPECT_EQ(AbsenceFixture::dateMemoryText(), "; mois et année\n[DateMemory]\nLastMois=08\nLastAnnee=2025\n\n[Perso]\nCle=Valeur\n");
}

TEST_F(DateMemoryFile, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas) {
    // A folder in the file's place can be neither read as a file nor replaced.
    ASSERT_TRUE(QDir(db.folder()).mkdir("date_memory.ini"));
    QString error;
    EXPECT_FALSE(DateMemory::write({"3", "2025"}, &error));
    EXPECT_TRUE(error.contains("date_memory.ini")) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(DateMemory::filePath()).isDir());
    EXPECT_TRUE(DateMemory::read().mois.isEmpty());
}

} // namespace
