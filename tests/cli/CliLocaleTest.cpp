// tolve-cli as a French desk runs it: creating Qt's application object sets the C
// library's locale from LC_ALL, and numbers must still be read and written with a full
// stop (Val over the file, the values of the server, the export's workbook).
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <locale.h>

namespace {

struct CliOutput {
    int code;
    QString out;
};

CliOutput underFrenchLocale(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TOLVE_CLI_PROGRAM), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(CliLocale, NumbersKeepTheirFullStopUnderAFrenchLocale) {
    const locale_t french = newlocale(LC_ALL_MASK, "fr_FR.UTF-8", locale_t(nullptr));
    ASSERT_TRUE(french) << "the locale fr_FR.UTF-8 is missing (make locales generates it)";
    freelocale(french);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TOLVE.mdb"));
    ASSERT_EQ(underFrenchLocale({QStringLiteral("init"), path}).code, 0);
    const CliOutput r = underFrenchLocale({QStringLiteral("query"), QStringLiteral("--db"), path,
                                     QStringLiteral("SELECT Val('12.5') AS v, Val('-0.25x') AS w, 1.5 * 3 AS x")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("v,w,x\n12.5,-0.25,4.5\n"));
}

} // namespace
