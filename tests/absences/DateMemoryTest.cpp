/*
 * Checks DateMemory, which keeps the last month and year in date_memory.ini beside the executable;
 * the test database's folder stands for that folder. write() replaces only the LastMois and
 * LastAnnee values and keeps every other byte. It returns false with a French message that names
 * the file and ends with the reason. read() gives empty values whenever the file is missing or
 * refused. The tests run only on the file engine.
 */
#include "AbsenceFixture.h"
#include "absences/DateMemory.h"
#include "support/TestEngines.h"
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class DateMemoryFile : public ::testing::Test {
protected:
    TestDatabase db;   // its folder stands for the executable's
};

// The date memory is a file beside the executable, whatever the engine.
TESTS_ON_THE_FILE_ONLY(DateMemoryFile);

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
    // Spaces around '=' are read, but the rewritten lines drop them, as the expected text shows.
    AbsenceFixture::writeDateMemory("; mois et année\n[DateMemory]\nLastMois = 7\nLastAnnee = 2024\n\n[Perso]\nCle=Valeur\n");
    EXPECT_EQ(DateMemory::read().mois, "7");
    // "08" is stored as given, leading zero kept.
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
    // Bytes outside ASCII and mixed CRLF and LF endings must come back unchanged; only the two
    // value lines differ.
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
        // Both are removed so that the next case starts with nothing at the path.
        QDir().rmdir(path);
        QFile::remove(path);
    }
    // A folder that is a file: nothing can be read or written under it.
    QFile plain(db.folder() + "/dossier");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Makes a plain file the executable's folder, so one part of the path is not a folder.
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
             // A little over 1 MiB, far above the 65536-byte limit named in the message.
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
