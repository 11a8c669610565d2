// A server that wants a password libpq cannot find: the program asks for it at start,
// keeps it out of every file, and says so in French when none is given.
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "dm/DM.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ServerPasswordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        ServerConnection admin(server.conninfo());
        ServerSchema::create(admin);
        // The cluster asks this role, and this role only, for its password.
        admin.exec(TestServer::createRoleOnce(QStringLiteral("tolve_pw LOGIN SUPERUSER PASSWORD 'sésame'")));
        conninfo = server.conninfo() + " user=tolve_pw";
        QFile ini(folder.path() + "/tolve.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        iniText = "[Database]\nEngine=postgresql\nConnection=" + conninfo.toUtf8() + "\n";
        ini.write(iniText);
        qunsetenv("PGPASSWORD");
    }
    void TearDown() override { qunsetenv("PGPASSWORD"); }

    // Every file of the folder, read whole: none may hold the password.
    bool folderHolds(const QByteArray& text) const {
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) return true;
        }
        return false;
    }

    TestServer server;
    QTemporaryDir folder;
    ScopedExecutableFolder exeFolder{folder.path()};
    FakeMessageService messages;
    QString conninfo;
    QByteArray iniText;
};

TEST_F(ServerPasswordTest, WithoutAPasswordTheConnectionSaysWhatIsMissing) {
    try {
        ServerConnection c(conninfo);
        FAIL() << "connected without a password";
    } catch (const ServerPasswordError& e) {
        EXPECT_FALSE(e.passwordGiven());
        EXPECT_EQ(e.user(), "tolve_pw");
        EXPECT_EQ(e.text(), "Connexion au serveur PostgreSQL impossible : la " + e.where() +
                                " demande le mot de passe de l'utilisateur « tolve_pw » et aucun n'a été donné "
                                "(fichier de mots de passe, service ou PGPASSWORD).");
    }
}

TEST_F(ServerPasswordTest, TheDataModuleAsksAgainAfterAWrongPasswordAndWritesItNowhere) {
    messages.inputNext(true, "faux");
    messages.inputNext(true, "sésame");
    TDataModule1 dm;
    EXPECT_EQ(messages.fileDialogTitles(), (QStringList{"Connexion au serveur", "Connexion au serveur"}));
    // The second prompt gives the server's reason before asking again.
    EXPECT_TRUE(messages.lastPasswordPrompt.startsWith("Connexion au serveur PostgreSQL impossible : "))
        << messages.lastPasswordPrompt.toStdString();
    EXPECT_EQ(messages.texts(), QStringList());
    ASSERT_TRUE(dm.FDConnection1.isOpen());
    EXPECT_TRUE(messages.lastPasswordPrompt.endsWith("\n\nMot de passe de l'utilisateur « tolve_pw » pour la " +
                                                     dm.FDConnection1.server()->describe() + " :"))
        << messages.lastPasswordPrompt.toStdString();
    EXPECT_TRUE(dm.FDTableSALARIES->active());
    QFile ini(folder.path() + "/tolve.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), iniText);
    EXPECT_FALSE(folderHolds(QByteArray("sésame")));
    // A connection made later in the run (a list reopened, a backup) finds it too.
    EXPECT_NO_THROW(ServerConnection again(conninfo));
}

TEST_F(ServerPasswordTest, AClerkWhoGivesUpIsToldWhyNothingOpened) {
    messages.inputNext(false);
    TDataModule1 dm;
    EXPECT_FALSE(dm.FDConnection1.isOpen());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("Erreur de connexion à la base de données : Connexion au serveur PostgreSQL "
                                           "impossible : la base « " + server.name() + " »"))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().endsWith("aucun n'a été donné (fichier de mots de passe, service ou PGPASSWORD)."));
}

} // namespace

#include "data/ServerBackup.h"
#include "support/ScopedOverrides.h"

namespace {

// The server's tools get a password of the connection text through their environment: a
// command line is seen by every user of the machine (ps).
TEST_F(ServerPasswordTest, TheServersToolsNeverGetThePasswordOnTheirCommandLine) {
    const QString real = ServerBackup::tool("pg_dump");
    QTemporaryDir bin;
    const QString seen = bin.filePath("arguments");
    {
        QFile wrapper(bin.filePath("pg_dump"));
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + seen.toUtf8() + "'\nexec '" + real.toUtf8() + "' \"$@\"\n");
        wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ScopedEnvironment path("PATH", bin.path() + ":" + qEnvironmentVariable("PATH"));
    const QString target = folder.filePath("s.dump");
    ServerBackup(conninfo + " password=sésame", nullptr).backup(target);
    EXPECT_TRUE(QFile::exists(target));
    QFile arguments(seen);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    const QByteArray line = arguments.readAll();
    EXPECT_TRUE(line.contains("user=") && line.contains("tolve_pw")) << line.toStdString();
    EXPECT_FALSE(line.contains("sésame")) << line.toStdString();
}

// A password written in tolve.ini opens the connection, with a warning given once a run
// when others may read the file.
TEST_F(ServerPasswordTest, APasswordInTheSettingsFileIsWarnedAboutOnceWhenOthersCanReadIt) {
    const QString path = folder.filePath("tolve.ini");
    {
        QFile ini(path);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\nEngine=postgresql\nConnection=" + conninfo.toUtf8() + " password=sésame\n");
    }
    const QString warning = "Le mot de passe du serveur est écrit dans le fichier \"" + path + "\", que d'autres utilisateurs de "
                            "cet ordinateur peuvent lire. Retirez-le de ce fichier : mettez-le dans votre fichier de mots de passe "
                            "de PostgreSQL (~/.pgpass, lisible par vous seul), ou laissez le programme vous le demander au démarrage.";
    const auto opened = [&] {
        messages.clear();
        TDataModule1 dm;
        EXPECT_TRUE(dm.FDConnection1.isOpen());
        return messages.texts();
    };
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(opened(), QStringList());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_EQ(opened(), QStringList{warning});
    EXPECT_EQ(opened(), QStringList());
}

} // namespace
