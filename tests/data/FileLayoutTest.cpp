// A file of an earlier layout is brought to this one when it is opened, its rows untouched.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataTransfer.h"
#include "data/Schema.h"
#include "data/SchemaLayout.h"
#include "data/SqlQuery.h"
#include "support/CliRunner.h"
#include "support/TestDatabase.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FileLayout, AFileWithoutTheRulesGetsThemOnceOpenedAndKeepsItsHistory) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
    {
        // As the layout before the rules: tables only, and a nature held twice.
        Connection c;
        c.createNew(path);
        c.exec(Schema::createSql() + "PRAGMA user_version = 1;"
               "INSERT INTO SALARIES (MATRICULE) VALUES ('E1');"
               "INSERT INTO NATURE_ABS (CODE_NA, DUPLICATE) VALUES ('MAT', 0), ('CP', 1);"
               "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('E1', '2026-03-02 00:00:00', 'MAT', 1);"
               "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('E1', '2026-03-03 00:00:00', 'MAT', 1);");
    }
    quint64 before = 0;
    {
        Connection look;
        look.setDatabase(path);
        look.openReadOnly();
        before = DataTransfer::fileDigest(look, "ABSSENCES");
    }
    const CliRun r = cli({"upgrade", "--db", path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Base mise à jour : " + path + " ; format " + QString::number(SchemaLayout::kVersion)
                         + " (elle était au format 1), données inchangées.\n");
    Connection c;
    c.setDatabase(path);
    c.open();
    EXPECT_EQ(SchemaLayout::fileVersion(c), SchemaLayout::kVersion);
    EXPECT_EQ(DataTransfer::fileDigest(c, "ABSSENCES"), before);
    // The history stays; what is written from now on follows the rules.
    EXPECT_NO_THROW(c.exec("UPDATE ABSSENCES SET ABS = 2 WHERE [DATE] = '2026-03-03 00:00:00'"));
    EXPECT_THROW(c.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('e1', '2026-03-09 00:00:00', 'mat', 1)"),
                 AppError);
    EXPECT_THROW(c.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('e1', '2026-03-02 00:00:00', 'CP', 1)"),
                 AppError);
}

} // namespace
