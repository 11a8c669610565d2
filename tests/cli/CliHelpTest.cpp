/*
 * Checks that the tool's version, general and per-command help, exit codes and manual page all
 * agree with the command table returned by cliCommands(), and that every example in that table
 * runs as written. The help tests match output text against each command's synopsis, example and
 * option names. The example test runs the examples in a temporary current folder, with a fixed
 * clock and a libpq service file that points at the test server, then lists the files they left
 * behind. The manual test parses the man page's .SH, .TP, .RS and .RE lines and compares the
 * commands, options, examples and exit codes it finds with the same table.
 */
#include "cli/CliCommands.h"
#include "support/CliRunner.h"
#include "support/TestServer.h"
#include "support/ScopedOverrides.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The examples write beside them, as a user typing them would.
class ScopedCurrentFolder {
public:
    // The previous folder is saved before switching; the destructor restores it so later tests
    // resolve relative paths as before.
    explicit ScopedCurrentFolder(const QString& folder) : m_before(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~ScopedCurrentFolder() { QDir::setCurrent(m_before); }

private:
    QString m_before;
};

TEST(CliHelp, VersionIsOneLineOnTheOutput) {
    const CliRun r = cli({"--version"});
    EXPECT_EQ(r.code, 0);
    // The expected text is built by string-literal concatenation, so TOLVE_PROJECT_VERSION must
    // expand to a string literal.
    EXPECT_EQ(r.out, "tolve-cli " TOLVE_PROJECT_VERSION "\n");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(CliHelp, HelpShowsEveryCommandWithItsOptionsAnExampleAndTheExitCodes) {
    for (const char* flag : {"--help", "-h"}) {
        const CliRun r = cli({flag});
        EXPECT_EQ(r.code, 0) << flag;
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("usage : tolve-cli <commande>")) << r.out.toStdString();
        for (const CliCommand& c : cliCommands()) {
            // Each synopsis must sit on its own line after a two-space indent; each option name
            // must follow a six-space indent and be followed by two spaces.
            EXPECT_TRUE(r.out.contains("\n  tolve-cli " + c.synopsis + "\n")) << c.name.toStdString();
            EXPECT_TRUE(r.out.contains("    Exemple : " + c.example + "\n")) << c.name.toStdString();
            EXPECT_FALSE(c.options.isEmpty()) << c.name.toStdString();
            for (const CliOption& o : c.options)
                EXPECT_TRUE(r.out.contains("\n      " + o.name + "  ")) << c.name.toStdString() << " " << o.name.toStdString();
        }
        // section with a string separator keeps everything after the first "Codes de sortie :\n",
        // so the three codes are looked for only in that part.
        const QString codes = r.out.section("Codes de sortie :\n", 1);
        for (const char* code : {"  0  ", "  1  ", "  2  "}) EXPECT_TRUE(codes.contains(code)) << code;
    }
}

TEST(CliHelp, CommandHelpShowsThatCommandAloneAndRunsNothing) {
    QTemporaryDir dir;
    for (const CliCommand& c : cliCommands()) {
        const QString path = dir.filePath(c.name + ".mdb");
        // Options that would be accepted, or refused, had the command run.
        const QStringList args = {c.name, path, "--db", path, "--month", "13", "--help"};
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, 0) << c.name.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("usage :\n  tolve-cli " + c.synopsis + "\n")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("Exemple : " + c.example)) << c.name.toStdString();
        EXPECT_TRUE(r.out.contains("Codes de sortie :")) << c.name.toStdString();
        for (const CliCommand& other : cliCommands()) {
            if (other.name == c.name) continue;
            EXPECT_FALSE(r.out.contains("tolve-cli " + other.synopsis)) << other.name.toStdString();
        }
        // The short flag -h must give exactly the same text as --help.
        EXPECT_EQ(cli({c.name, "-h"}).out, r.out) << c.name.toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(CliHelp, ExitCodesAndStreamsAreTheDocumentedOnes) {
    QTemporaryDir dir;
    const QString db = dir.filePath("TOLVE.mdb");
    ASSERT_EQ(cli({"init", db}).code, 0);
    const QString absent = dir.filePath("absente.mdb");
    const struct {
        QStringList args;
        int code;
        bool printsOut, printsErr;
    } cases[] = {
        {{"--version"}, 0, true, false},
        {{"--help"}, 0, true, false},
        {{"totals", "--help"}, 0, true, false},
        {{"totals", "--db", db, "--month", "3", "--year", "2026"}, 0, true, false},
        {{"totals", "--db", absent, "--month", "3", "--year", "2026"}, 1, false, true},
        {{"totals", "--db", db, "--month", "13", "--year", "2026"}, 1, false, true},
        {{"totals", "--db", db, "--month", "3"}, 1, false, true},
        {{"totals", "--db", db, "--month", "3", "--year", "2026", "--couleur"}, 1, false, true},
        {{"init", db}, 1, false, true},
        // After "--" it is the SQL, not a request for help: the query runs and fails.
        {{"query", "--db", db, "--", "--help"}, 1, false, true},
        {{}, 2, false, true},
        {{"frobnicate"}, 2, false, true},
        {{"--verbose"}, 2, false, true},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.code, c.code) << what << ": " << r.err.toStdString();
        EXPECT_EQ(!r.out.isEmpty(), c.printsOut) << what << ": " << r.out.toStdString();
        EXPECT_EQ(!r.err.isEmpty(), c.printsErr) << what << ": " << r.err.toStdString();
        // Exit 2 marks a usage error and must be followed by the usage line; exit 1 marks a
        // refused request and allows a single error line.
        if (c.code == 2) {
            EXPECT_TRUE(r.err.contains("usage : tolve-cli")) << what;
        } else if (c.code == 1) {
            EXPECT_EQ(r.err.count('\n'), 1) << what << ": " << r.err.toStdString();
        }
    }
    // A failed totals on an absent database must not create the file.
    EXPECT_FALSE(QFile::exists(absent));
}

TEST(CliHelp, EveryExampleRunsAsWritten) {
    QTemporaryDir dir;
    // The examples name relative files, so all of them land in the temporary folder.
    ScopedCurrentFolder here(dir.path());
    // The demonstration company of 1 June 2026 has the mission order 2026/4/12/001.
    ScopedClock clock(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    ASSERT_EQ(cli({"init", "TOLVE.mdb", "--demo"}).code, 0);
    // "service=tolve" names a database of the tests' server through a libpq service file.
    TestServer server;
    ASSERT_TRUE(server.isReady());
    QTemporaryDir serviceDir;
    const QString serviceFile = serviceDir.filePath("pg_service.conf");
    {
        QFile f(serviceFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The conninfo "key=value key=value" string becomes one pair per line under a [tolve]
        // header; the file is closed at the end of the block, before any command reads it.
        f.write("[tolve]\n" + server.conninfo().split(' ', Qt::SkipEmptyParts).join('\n').toUtf8() + "\n");
    }
    // PGSERVICEFILE points libpq at this file while the examples run.
    ScopedEnvironment service("PGSERVICEFILE", serviceFile);
    QSet<QString> written;
    for (const CliCommand& c : cliCommands()) {
        // splitCommand splits the example the way a shell would; words[0] is the program name,
        // which mid(1) drops before calling cli.
        const QStringList words = QProcess::splitCommand(c.example);
        ASSERT_GE(words.size(), 2) << c.example.toStdString();
        EXPECT_EQ(words[0], "tolve-cli");
        EXPECT_EQ(words[1], c.name);
        const CliRun r = cli(words.mid(1));
        if (c.name == "import-access") {
            // No program on this platform writes an Access file: the example's is absent, and said so in one line.
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err.count('\n'), 1);
            EXPECT_TRUE(r.err.contains("ANCIEN.mdb n'est pas une base de données Access")) << r.err.toStdString();
            continue;
        }
        EXPECT_EQ(r.code, 0) << c.example.toStdString() << ": " << r.err.toStdString();
        EXPECT_FALSE(r.out.isEmpty()) << c.example.toStdString();
    }
    // Sorted by name, this list must equal exactly what the examples wrote, so any extra or
    // missing file fails.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"TOLVE.mdb", "essai.mdb", "etat.pdf", "mesure.mdb", "modele_absences.xlsx", "modele_centres.xlsx",
                                  "modele_contrats.xlsx", "modele_fonctions.xlsx", "modele_natures.xlsx", "modele_salaries.xlsx",
                                  "ordre.pdf", "paie.xlsx", "releve.pdf"}));
    QFile pdf(dir.filePath("ordre.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The first five bytes of the mission-order file must be the PDF header.
    EXPECT_EQ(pdf.read(5), "%PDF-");
}

// The manual page, read as its source: escapes of a dash and a double quote undone.
QStringList manualLines() {
    // If the page cannot be opened the result is empty, which the test's first assertion reports;
    // undoing the \- and \(dq escapes lets lines be compared with plain strings.
    QFile f(TOLVE_CLI_MANUAL);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).replace("\\-", "-").replace("\\(dq", "\"").split('\n');
}

TEST(CliManual, DescribesEveryCommandAsTheHelpDoes) {
    const QStringList lines = manualLines();
    ASSERT_FALSE(lines.isEmpty()) << TOLVE_CLI_MANUAL;
    // Under COMMANDES, a command is a ".TP" entry outside the indented option lists.
    QStringList documented;
    QMap<QString, QStringList> blocks;
    const qsizetype start = lines.indexOf(".SH COMMANDES");
    ASSERT_GE(start, 0);
    int depth = 0;
    QString current;
    // The scan stops at the next .SH section header or at the end of the file.
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(".SH"); ++i) {
        // depth tracks .RS/.RE nesting: a ".TP" followed by ".B init <fichier>" at depth 0 adds
        // "init <fichier>" as a command, and indented lines go into that command's block.
        if (lines[i] == ".RS") ++depth;
        else if (lines[i] == ".RE") --depth;
        else if (depth == 0 && lines[i - 1] == ".TP" && lines[i].startsWith(".B ")) documented << (current = lines[i].mid(3));
        else if (depth > 0) blocks[current] << lines[i];
    }
    QStringList synopses;
    for (const CliCommand& c : cliCommands()) synopses << c.synopsis;
    // The manual must list the same commands as the table, in the same order.
    EXPECT_EQ(documented, synopses);

    for (const CliCommand& c : cliCommands()) {
        const QStringList& block = blocks.value(c.synopsis);
        // Each option and the example must appear as ".B " lines inside the command's indented
        // block.
        for (const CliOption& o : c.options) EXPECT_TRUE(block.contains(".B " + o.name)) << c.name.toStdString() << " " << o.name.toStdString();
        EXPECT_TRUE(block.contains(".B " + c.example)) << c.example.toStdString();
    }
    const qsizetype codes = lines.indexOf(".SH \"CODE DE RETOUR\"");
    ASSERT_GE(codes, 0);
    QStringList exitCodes;
    for (qsizetype i = codes + 1; i < lines.size() && !lines[i].startsWith(".SH"); ++i)
        if (lines[i - 1] == ".TP") exitCodes << lines[i];
    EXPECT_EQ(exitCodes, (QStringList{".B 0", ".B 1", ".B 2"}));
}

} // namespace
