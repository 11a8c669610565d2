// A database file on a network file system: said once at start, with the way to the server.
#include "data/NetworkFolder.h"
#include "dm/DM.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

// What the system would say of the folder, for one test.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(long type) { NetworkFolder::setProbeForTests([type](const QString&) { return type; }); }
    ~ScopedFileSystem() { NetworkFolder::setProbeForTests({}); }
};

TEST(FileOnNetwork, EachNetworkFileSystemIsNamedAndALocalOneIsNot) {
    struct Case {
        long type;
        const char* kind;
    };
    for (const Case& k : {Case{0x6969, "NFS"}, Case{0x517B, "SMB/CIFS"}, Case{long(0xFF534D42), "SMB/CIFS"},
                          Case{long(0xFE534D42), "SMB/CIFS"}, Case{0x01021997, "9P"}, Case{0xEF53, ""}, Case{0x01021994, ""},
                          Case{0x58465342, ""}, Case{0, ""}}) {
        ScopedFileSystem fs(k.type);
        EXPECT_EQ(NetworkFolder::kindOf("/mnt/bureau/TOLVE.mdb"), k.kind) << std::hex << k.type;
    }
}

TEST(FileOnNetwork, TheProgramSaysSoOnceAtStartNamingTheServerModeAndMigrate) {
    TestDatabase db(TestDatabase::Demo);
    FakeMessageService messages;
    ScopedFileSystem fs(0xFF534D42);
    db.openDataModule();
    ASSERT_EQ(messages.messages().size(), 1) << messages.texts().join('\n').toStdString();
    const QString text = messages.messages().first();
    EXPECT_TRUE(text.startsWith("La base de données \"" + db.path() + "\" se trouve sur un dossier partagé du réseau (SMB/CIFS).")) << text.toStdString();
    EXPECT_TRUE(text.contains("utilisez le mode serveur (PostgreSQL)")) << text.toStdString();
    EXPECT_TRUE(text.contains("« tolve-cli migrate --from \"" + db.path() + "\" --to ")) << text.toStdString();
    // The database still opens, and a second start in the same run says nothing more.
    EXPECT_TRUE(DataModule1->FDTableSALARIES->active());
    db.closeDataModule();
    db.openDataModule();
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST(FileOnNetwork, ALocalFileOpensWithoutAWord) {
    TestDatabase db(TestDatabase::Demo);
    FakeMessageService messages;
    ScopedFileSystem fs(0xEF53);
    db.openDataModule();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

} // namespace
