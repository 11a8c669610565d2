/*
 * Tests where the program looks for its files and how it reads its settings file.
 * AppPaths::layoutFor maps the program's folder to its data, settings and originals folders.
 * ScopedExecutableFolder points the program at a temporary folder, so databasePath,
 * DatabaseSettings::path and load all work there. load must throw an AppError naming tolve.ini for
 * oversized files and for things that are not ordinary files. requireOnlyRootWrites is checked
 * against the owner and the mode bits of the file and of its folder.
 */
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "data/DatabaseSettings.h"
#include "support/ScopedOverrides.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(AppPaths, TheInstalledProgramKeepsDataAndSettingsInFoldersOfTheirOwn) {
    // Only /usr/lib/tolve itself counts as installed; /usr/lib/tolve/bin below it does not.
    const AppPaths::Layout installed = AppPaths::layoutFor(QStringLiteral("/usr/lib/tolve"));
    EXPECT_TRUE(installed.installed);
    EXPECT_EQ(installed.dataFolder, "/var/lib/tolve/");
    EXPECT_EQ(installed.settingsFolder, "/etc/tolve/");
    EXPECT_EQ(installed.originalsFolder, "/usr/share/tolve/");
    // Anywhere else (a build tree, a copy in another folder) everything is beside the program.
    for (const char* folder : {"/work/build", "/work/build/", "/usr/lib/tolve/bin", "/opt/tolve"}) {
        const AppPaths::Layout beside = AppPaths::layoutFor(QString::fromLatin1(folder));
        // Every folder is expected with exactly one trailing slash, whether or not the input had
        // one.
        const QString expected = QString::fromLatin1(folder).endsWith('/') ? QString::fromLatin1(folder)
                                                                            : QString::fromLatin1(folder) + '/';
        EXPECT_FALSE(beside.installed) << folder;
        EXPECT_EQ(beside.dataFolder, expected);
        EXPECT_EQ(beside.settingsFolder, expected);
        EXPECT_EQ(beside.originalsFolder, expected);
    }
    QTemporaryDir dir;
    const ScopedExecutableFolder here(dir.path());
    EXPECT_EQ(AppPaths::databasePath(), dir.path() + "/TOLVE.mdb");
    EXPECT_EQ(DatabaseSettings::path(), dir.path() + "/tolve.ini");
}

class SettingsFile : public ::testing::Test {
protected:
    QString path() const { return DatabaseSettings::path(); }
    // The load must throw an AppError whose text names tolve.ini and holds the given reason; a
    // load that returns counts as a failure.
    void expectRefused(const char* what, const char* reason) {
        try {
            DatabaseSettings::load();
            ADD_FAILURE() << what << ": lu sans erreur";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains("tolve.ini")) << what << ": " << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(reason))) << what << ": " << e.text().toStdString();
        }
    }
    QTemporaryDir dir;
    // Declared after dir, so it is built from the folder's path and is destroyed before the
    // folder.
    ScopedExecutableFolder here{dir.path()};
};

TEST_F(SettingsFile, OnlyASmallOrdinaryFileIsRead) {
    // With no file present, load gives the file database rather than the server.
    EXPECT_FALSE(DatabaseSettings::load().server);   // none: the file database
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Database]\nEngine=postgresql\nConnection=host=srv dbname=tolve\n");
    f.close();
    EXPECT_EQ(DatabaseSettings::load().connection, "host=srv dbname=tolve");

    // What would exhaust the memory or keep the program from starting is refused at once.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    // kMaxBytes more bytes added to the existing content take the file over the limit.
    f.write(QByteArray(DatabaseSettings::kMaxBytes, ';'));
    f.close();
    expectRefused("a file too large", "dépasse");
    ASSERT_TRUE(QFile::remove(path()));
    // A link to a device that never ends and a named pipe that blocks on open are both refused
    // before reading.
    ASSERT_TRUE(QFile::link("/dev/zero", path()));
    expectRefused("a link to a device", "pas un fichier ordinaire");
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    expectRefused("a pipe", "pas un fichier ordinaire");
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("tolve.ini"));
    // A folder named tolve.ini gets a message of its own.
    expectRefused("a folder", "C'est un dossier");
}

TEST(DatabaseSettings, InstalledOnlyAFileNoOneButRootCanWriteIsTrusted) {
    QTemporaryDir dir;
    const QString file = dir.filePath("tolve.ini");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const auto trusted = [&] {
        try {
            DatabaseSettings::requireOnlyRootWrites(file);
            return true;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains("root")) << e.text().toStdString();
            return false;
        }
    };
    // Without root the file cannot be given to root, so only the owner refusal is checked.
    if (::geteuid() != 0) {
        EXPECT_FALSE(trusted());   // its owner is not root
        return;
    }
    const QByteArray name = QFile::encodeName(file), folder = QFile::encodeName(dir.path());
    const struct {
        mode_t file;
        mode_t folder;
        uid_t owner;
        bool trusted;
    } cases[] = {
        {0640, 0755, 0, true},
        {0644, 0700, 0, true},
        {0660, 0755, 0, false},        // a member of the group could point every desk elsewhere
        {0646, 0755, 0, false},
        {0640, 0775, 0, false},        // or replace the file in its folder
        {0640, 0755, 65534, false},    // another owner
    };
    for (const auto& c : cases) {
        // Each case sets the owner and gives the group to root before the modes are set.
        ASSERT_EQ(::chown(name.constData(), c.owner, 0), 0);
        ::chmod(name.constData(), c.file);
        ::chmod(folder.constData(), c.folder);
        EXPECT_EQ(trusted(), c.trusted) << std::oct << c.file << " " << c.folder << " " << std::dec << c.owner;
    }
    ::chmod(folder.constData(), 0700);
}

} // namespace
