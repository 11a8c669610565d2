#include "AbsenceFixture.h"
#include "absences/DateMemory.h"
#include "absences/ProfileText.h"
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(ProfileText, ReadsKeysIgnoringCaseAndBlanks) {
    const QByteArray text = "; note\n[Other]\nLastMois=9\n\n [ datememory ] \n lastmois = 03 \nLastAnnee=\"2025\"\n";
    EXPECT_EQ(ProfileText::value(text, "DateMemory", "LastMois"), "03");
    EXPECT_EQ(ProfileText::value(text, "DateMemory", "LastAnnee"), "2025");
    EXPECT_EQ(ProfileText::value(text, "DateMemory", "Missing"), "");
    EXPECT_EQ(ProfileText::value(text, "Missing", "LastMois"), "");
    EXPECT_EQ(ProfileText::value(QByteArray(), "DateMemory", "LastMois"), "");
}

TEST(ProfileText, WritesAPlainFileFromNothing) {
    QByteArray text = ProfileText::withValue(QByteArray(), "DateMemory", "LastMois", "3");
    text = ProfileText::withValue(text, "DateMemory", "LastAnnee", "2025");
    EXPECT_EQ(text, "[DateMemory]\nLastMois=3\nLastAnnee=2025\n");
}

TEST(ProfileText, ChangesOneKeyAndKeepsEverythingElse) {
    const QByteArray before = "; written by hand\n[DateMemory]\nLastMois=3\nNote=keep me\n\n[Other]\nLastMois=11\n";
    EXPECT_EQ(ProfileText::withValue(before, "DateMemory", "lastmois", "04"),
              "; written by hand\n[DateMemory]\nlastmois=04\nNote=keep me\n\n[Other]\nLastMois=11\n");
    // A new key goes at the end of its section, before the blank line that closes it.
    EXPECT_EQ(ProfileText::withValue(before, "DateMemory", "LastAnnee", "2025"),
              "; written by hand\n[DateMemory]\nLastMois=3\nNote=keep me\nLastAnnee=2025\n\n[Other]\nLastMois=11\n");
    EXPECT_EQ(ProfileText::withValue("[Other]\r\nA=1", "DateMemory", "LastMois", "3"),
              "[Other]\r\nA=1\r\n\r\n[DateMemory]\r\nLastMois=3\r\n");
}

TEST(ProfileText, KeepsTheBytesAndLineEndingsOfEveryOtherLine) {
    // Written by a Windows editor: Windows Latin-1 accents, CRLF and LF lines mixed, no final line ending.
    const QByteArray before = "; r\xE9sum\xE9 \xA9\r\n[DateMemory]\r\nLastMois=3\nNote=\xE9t\xE9\r\n\r\n[Autre]\nCl\xE9=1";
    EXPECT_EQ(ProfileText::withValue(before, "DateMemory", "LastMois", "4"),
              "; r\xE9sum\xE9 \xA9\r\n[DateMemory]\r\nLastMois=4\nNote=\xE9t\xE9\r\n\r\n[Autre]\nCl\xE9=1");
    // A new key ends as the line before it.
    EXPECT_EQ(ProfileText::withValue(before, "DateMemory", "LastAnnee", "2025"),
              "; r\xE9sum\xE9 \xA9\r\n[DateMemory]\r\nLastMois=3\nNote=\xE9t\xE9\r\nLastAnnee=2025\r\n\r\n[Autre]\nCl\xE9=1");
    // A new section after a last line without an ending: that line gets one, as the file's first line.
    EXPECT_EQ(ProfileText::withValue("[Autre]\r\nCl\xE9=1", "DateMemory", "LastMois", "5"),
              "[Autre]\r\nCl\xE9=1\r\n\r\n[DateMemory]\r\nLastMois=5\r\n");
    // A UTF-8 byte order mark stays, and the header after it is read.
    EXPECT_EQ(ProfileText::withValue("\xEF\xBB\xBF[DateMemory]\nLastMois=1\n", "DateMemory", "LastMois", "2"),
              "\xEF\xBB\xBF[DateMemory]\nLastMois=2\n");
}

TEST(ProfileText, ReadsValuesInUtf8OrWindowsLatin1) {
    EXPECT_EQ(ProfileText::value("[S]\nA=\xC3\xA9t\xC3\xA9\n", "S", "A"), QString::fromUtf8("été"));
    EXPECT_EQ(ProfileText::value("[S]\r\nA=\xE9t\xE9\r\n", "S", "A"), QString::fromUtf8("été"));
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

TEST_F(DateMemoryFile, KeepsTheBytesOfAFileWrittenByAWindowsEditor) {
    const QByteArray before = "; ann\xE9" "e en cours\r\n[DateMemory]\r\nLastMois=7\nLastAnnee=2024\r\n[Perso]\r\nCl\xE9=\xE9t\xE9";
    QFile f(DateMemory::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(before);
    f.close();
    ASSERT_TRUE(DateMemory::write({"08", "2025"}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "; ann\xE9" "e en cours\r\n[DateMemory]\r\nLastMois=08\nLastAnnee=2025\r\n[Perso]\r\nCl\xE9=\xE9t\xE9");
}

TEST_F(DateMemoryFile, EveryFailureIsToldInFrenchWithTheFile) {
    const QString path = DateMemory::filePath();
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"a folder in its place", [&] { QDir().mkdir(path); }, "C'est un dossier, pas un fichier."},
        {"a link to itself", [&] { QFile::link(path, path); }, "Trop de liens symboliques dans le chemin."},
        {"a link into a missing folder", [&] { QFile::link(db.folder() + "/absent/date_memory.ini", path); },
         "Le fichier ou le dossier est introuvable."},
    };
    for (const auto& c : cases) {
        c.arrange();
        QString error;
        EXPECT_FALSE(DateMemory::write({"3", "2025"}, &error)) << c.name;
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(QFileInfo(path).fileName()))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.endsWith(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(DateMemory::read().mois.isEmpty()) << c.name;
        QDir().rmdir(path);
        QFile::remove(path);
    }
    // A folder that is a file: nothing can be read or written under it.
    QFile plain(db.folder() + "/dossier");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ScopedExecutableFolder folder(plain.fileName());
    QString error;
    EXPECT_FALSE(DateMemory::write({"3", "2025"}, &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("Un élément du chemin n'est pas un dossier."))) << error.toStdString();
}

TEST_F(DateMemoryFile, OnlyASmallOrdinaryFileIsRead) {
    // A device would be read for ever, a pipe would wait for a writer: both refused at once,
    // as a file larger than any date memory.
    const QString path = DateMemory::filePath();
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"a link to a device", [&] { QFile::link("/dev/zero", path); }, "Ce n'est pas un fichier ordinaire."},
        {"a pipe", [&] { ::mkfifo(QFile::encodeName(path).constData(), 0600); }, "Ce n'est pas un fichier ordinaire."},
        {"a file too large",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[DateMemory]\nLastMois=3\n" + QByteArray(1 << 20, ';'));
         },
         "Le fichier dépasse 65536 octets."},
    };
    for (const auto& c : cases) {
        c.arrange();
        EXPECT_TRUE(DateMemory::read().mois.isEmpty()) << c.name;
        QString error;
        EXPECT_FALSE(DateMemory::write({"3", "2025"}, &error)) << c.name;
        EXPECT_TRUE(error.contains("date_memory.ini") && error.endsWith(QString::fromUtf8(c.reason)))
            << c.name << ": " << error.toStdString();
        QFile::remove(path);
    }
}

} // namespace
