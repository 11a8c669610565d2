// Two programs on one database file: a save meets the other program's write lock, waits
// for it a bounded time, and is then refused in French with nothing written; once the
// other program is done, it is saved.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Run in the other program: takes the write lock of the file named by TOLVE_HOLD_FILE,
// says so, and keeps it for TOLVE_HOLD_MS.
TEST(FileBusy, DISABLED_AnotherProgramHoldsTheWriteLock) {
    Connection c;
    c.setDatabase(qEnvironmentVariable("TOLVE_HOLD_FILE"));
    c.open();
    c.begin();
    c.exec("INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('AUTRE', 'Autre programme')");
    std::printf("held\n");
    std::fflush(stdout);
    QThread::msleep(qEnvironmentVariableIntValue("TOLVE_HOLD_MS"));
    c.exec("ROLLBACK");
}

TEST(FileBusy, ASaveMeetingAnotherProgramsLockWaitsThenSaysTheDatabaseIsBusy) {
    TestDatabase db;
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOLVE_HOLD_FILE", db.path());
    env.insert("TOLVE_HOLD_MS", "6000");
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=FileBusy.DISABLED_AnotherProgramHoldsTheWriteLock"});
    ASSERT_TRUE(other.waitForStarted());
    QByteArray said;
    while (!said.contains("held") && other.waitForReadyRead(20000)) said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("held")) << said.toStdString();

    const QString insert = "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('F1', 'Comptable')";
    try {
        SqlQuery(db.connection(), insert).exec();
        ADD_FAILURE() << "saved over another program's write lock";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "La base de données est occupée par un autre programme : rien n'a été enregistré. "
                            "Réessayez dans un instant, ce qui a été saisi est conservé.");
    }
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardOutput().toStdString();
    EXPECT_NO_THROW(SqlQuery(db.connection(), insert).exec());
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT COUNT(*) FROM FONCTIONS").toInt(), 1);
}

} // namespace
