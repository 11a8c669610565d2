#include "data/AppError.h"
#include "data/AtomicFile.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(AtomicFile, ReplacesTheTargetOnlyWhenCommitted) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    put(target, "old");
    {
        AtomicFile file(target);
        file.write(QByteArray("new"));
        EXPECT_EQ(contents(target), "old");
    }   // dropped without commit
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(entries(dir), QStringList{"out.txt"});   // no temporary left behind

    AtomicFile::writeAll(target, "new");
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(entries(dir), QStringList{"out.txt"});
}

TEST(AtomicFile, KeepsTheLinkAndReplacesTheFileItDesignates) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("shared");
    const QString real = dir.filePath("shared/TOLVE.mdb");
    put(real, "old");
    const QString link = dir.filePath("TOLVE.mdb");
    ASSERT_TRUE(QFile::link(real, link));

    AtomicFile::writeAll(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), "new");
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
    QTemporaryDir dir;
    const QString target = dir.filePath("a.ini");
    put(target, "x");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    AtomicFile::writeAll(target, "y");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(AtomicFile, AMissingFolderIsReportedWithThePath) {
    QTemporaryDir dir;
    const QString target = dir.filePath("no/such/folder/out.txt");
    try {
        AtomicFile::writeAll(target, "x");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("introuvable"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(target))) << e.text().toStdString();
    }
}

TEST(AtomicFile, APathWriterWritesTheTemporaryFileByName) {
    QTemporaryDir dir;
    const QString target = dir.filePath("book.xlsx");
    AtomicFile file(target);
    file.handOverToPathWriter();
    put(file.temporaryPath(), "by name");
    EXPECT_FALSE(QFile::exists(target));
    file.commit();
    EXPECT_EQ(contents(target), "by name");
}

} // namespace
