#include "app/CommandLine.h"
#include <gtest/gtest.h>

namespace {

TEST(CommandLine, VersionAndHelpAnswerWithoutStarting) {
    const auto version = CommandLine::answer({"--version"});
    ASSERT_TRUE(version);
    EXPECT_EQ(version->code, 0);
    EXPECT_EQ(version->out, "tolve " TOLVE_PROJECT_VERSION "\n");

    for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"-style", "fusion", "--help"}}) {
        const auto help = CommandLine::answer(args);
        ASSERT_TRUE(help) << args.join(' ').toStdString();
        EXPECT_EQ(help->code, 0);
        EXPECT_TRUE(help->out.startsWith("usage : tolve [--help | --version]")) << help->out.toStdString();
        for (const char* text : {"--version", "TOLVE.mdb", "/opt/tolve", "tolve-cli init", "Codes de sortie :\n  0  ", "\n  1  "})
            EXPECT_TRUE(help->out.contains(text)) << text;
    }
}

TEST(CommandLine, OtherArgumentsStartTheProgram) {
    for (const QStringList& args : {QStringList{}, QStringList{"-style", "fusion"}, QStringList{"-platform", "offscreen"},
                                    QStringList{"TOLVE.mdb"}})
        EXPECT_FALSE(CommandLine::answer(args)) << args.join(' ').toStdString();
}

} // namespace
