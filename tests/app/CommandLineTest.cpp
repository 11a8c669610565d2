/*
 * Checks CommandLine::answer, which returns a result holding an exit code and output text for
 * --version and the help options, and returns nothing for any other arguments so that the program
 * starts instead. A separate test starts the GUI program itself against a display that does not
 * answer and expects a normal exit with one French error line.
 */
#include "app/CommandLine.h"
#include "data/AppPaths.h"
#include "support/QStringPrinter.h"
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(CommandLine, VersionAndHelpAnswerWithoutStarting) {
    const auto version = CommandLine::answer({"--version"});
    ASSERT_TRUE(version);
    EXPECT_EQ(version->code, 0);
    EXPECT_EQ(version->out, "tolve " TOLVE_PROJECT_VERSION "\n");

    // Help is answered even when Qt options such as -style come before --help.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"-style", "fusion", "--help"}}) {
        const auto help = CommandLine::answer(args);
        ASSERT_TRUE(help) << args.join(' ').toStdString();
        EXPECT_EQ(help->code, 0);
        EXPECT_TRUE(help->out.startsWith("usage : tolve [--help | --version]")) << help->out.toStdString();
        // The help must name the database file, the settings file and the command-line tool's init
        // command, and it must list exit codes 0 and 1.
        for (const char* text : {"--version", "TOLVE.mdb", "tolve.ini", "tolve-cli init", "Codes de sortie :\n  0  ", "\n  1  "})
            EXPECT_TRUE(help->out.contains(text)) << text;
        // The folders the program uses, as it computes them.
        EXPECT_TRUE(help->out.contains("  données   " + AppPaths::dataFolder() + "\n")) << help->out.toStdString();
        EXPECT_TRUE(help->out.contains("  réglages  " + AppPaths::settingsFolder() + "\n")) << help->out.toStdString();
    }
}

TEST(CommandLine, OtherArgumentsStartTheProgram) {
    for (const QStringList& args : {QStringList{}, QStringList{"-style", "fusion"}, QStringList{"-platform", "offscreen"},
                                    QStringList{"TOLVE.mdb"}})
        EXPECT_FALSE(CommandLine::answer(args)) << args.join(' ').toStdString();
}

TEST(CommandLine, ADisplayThatDoesNotAnswerIsOneFrenchLine) {
    QProcess tolve;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these leaves DISPLAY as the only display the program can try.
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.insert("DISPLAY", ":7391");   // no X server there
    tolve.setProcessEnvironment(env);
    tolve.start(TOLVE_GUI_PROGRAM, {});
    // Waits up to 60 seconds, so a program that hangs fails the assertion instead of blocking the
    // suite.
    ASSERT_TRUE(tolve.waitForFinished(60000));
    EXPECT_EQ(tolve.exitStatus(), QProcess::NormalExit);   // not Qt's abort
    EXPECT_EQ(tolve.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(tolve.readAllStandardError()),
              QString::fromUtf8("TOLVE: l'affichage graphique « :7391 » ne répond pas ; lancez le programme dans une session graphique.\n"));
}

} // namespace
