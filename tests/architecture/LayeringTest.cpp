// The layers of the source tree point one way: a file includes only files of its own
// layer or of layers below it, and nothing under the windows' layer sees a widget.
//
// Includes are read as the compiler reads them: continued lines joined, comments
// dropped, a quoted name looked for beside the including file first and then in src/
// (the one include folder), an angle-bracket name in src/ and then among Qt's headers.
// A file is checked by the same code whether it comes from the tree or from the table
// of deliberate faults below, which shows that each form of a bad include is caught.
#include "IncludeScanner.h"
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

enum class Layer { Data, Services, Report, Rules, DataModule, Windows, App, Cli, Unknown };

const char* name(Layer l) {
    switch (l) {
    case Layer::Data: return "data";
    case Layer::Services: return "services";
    case Layer::Report: return "report";
    case Layer::Rules: return "rules";
    case Layer::DataModule: return "data module";
    case Layer::Windows: return "windows";
    case Layer::App: return "app";
    case Layer::Cli: return "cli";
    case Layer::Unknown: break;
    }
    return "unknown";
}

// The layer of a path relative to src/ ("absences/ui/UABS.h").
Layer layerOf(const QString& path) {
    const QStringList parts = path.split(u'/');
    if (parts.size() < 2) return Layer::Unknown;
    const QString top = parts[0];
    if (parts.size() > 2 && parts[1] == u"ui") return Layer::Windows;
    if (top == u"data") return Layer::Data;
    if (top == u"services") return Layer::Services;
    if (top == u"report") return Layer::Report;
    static const QSet<QString> rules{"text", "core", "reference", "employees", "absences", "missions", "monthly", "holidays", "leave", "journal", "export", "import"};
    if (rules.contains(top)) return Layer::Rules;
    if (top == u"dm") return Layer::DataModule;
    if (top == u"widgets") return Layer::Windows;
    if (top == u"app") return Layer::App;
    if (top == u"cli") return Layer::Cli;
    return Layer::Unknown;
}

bool mayInclude(Layer from, Layer to) {
    switch (from) {
    case Layer::App: return to != Layer::Cli;
    case Layer::Cli: return to != Layer::Windows && to != Layer::App;   // the command line has no windows
    default: return int(to) <= int(from);
    }
}

bool seesWidgets(Layer l) { return l == Layer::Windows || l == Layer::App; }

const QString kSource = QStringLiteral(TOLVE_SOURCE_DIR);

// What is wrong with the includes of `file` (a path relative to src/) holding `text`.
QStringList layeringFaults(const QString& file, const QByteArray& text) {
    static const IncludeResolver resolver(kSource, QLibraryInfo::path(QLibraryInfo::HeadersPath));
    const Layer from = layerOf(file);
    QStringList faults;
    for (const IncludeDirective& d : includeDirectives(text)) {
        const QString where = file + u':' + QString::number(d.line) + u' ';
        if (d.name.isEmpty()) {
            faults << where + QStringLiteral("includes through a macro, which this check cannot follow: name the file");
            continue;
        }
        const IncludeResolver::Found found = resolver.resolve(file, d.quoted, d.name);
        if (found.inSource) {
            const Layer to = layerOf(found.path);
            if (!mayInclude(from, to))
                faults << where + u'(' + QString::fromLatin1(name(from)) + QStringLiteral(") includes ") + found.path + QStringLiteral(" (")
                              + QString::fromLatin1(name(to)) + u')';
        } else if (found.widgets && !seesWidgets(from)) {
            faults << where + u'(' + QString::fromLatin1(name(from)) + QStringLiteral(") includes the widget header ")
                          + found.path;
        }
    }
    return faults;
}

QStringList sourceFiles() {
    QStringList files;
    QDirIterator it(kSource, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(kSource.size() + 1);
        if (path != u"CMakeLists.txt") files << path;
    }
    return files;
}

TEST(Layering, EveryFolderBelongsToALayer) {
    QStringList stray;
    for (const QString& path : sourceFiles())
        if (layerOf(path) == Layer::Unknown) stray << path;
    EXPECT_TRUE(stray.isEmpty()) << stray.join(u' ').toStdString();
}

TEST(Layering, NoFileIncludesALayerAboveItsOwnNorWidgetsBelowTheWindows) {
    const QStringList files = sourceFiles();
    ASSERT_GT(files.size(), 100);
    int includes = 0;
    for (const QString& path : files) {
        QFile f(kSource + u'/' + path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray text = f.readAll();
        includes += int(includeDirectives(text).size());
        for (const QString& fault : layeringFaults(path, text)) ADD_FAILURE() << fault.toStdString();
    }
    EXPECT_GT(includes, 1000);   // the tree was read, not skipped
}

// The engines sit behind Connection: above the data layer no line names one of them,
// their libraries or their classes, nor asks which engine it has.
const QRegularExpression& namesAnEngine() {
    static const QRegularExpression pattern(QStringLiteral(
        "\\bsqlite3\\w*|libpq-fe|\\bPQ[a-z]\\w*\\s*\\(|\\bpg_(conn|result)\\b|\\bisServer\\s*\\(|(\\.|->)server\\s*\\(\\s*\\)|"
        "\\b(Server(Connection|Statement|Dialect|Schema|RowSource|Engine|Backup)|FileEngine|SqlRowSource)\\b"));
    return pattern;
}

TEST(Layering, NothingAboveTheDataLayerNamesAnEngine) {
    int files = 0;
    QDirIterator it(kSource, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(kSource.size() + 1);
        if (layerOf(relative) == Layer::Data) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        int line = 0;
        while (!f.atEnd()) {
            ++line;
            const QString text = QString::fromUtf8(f.readLine());
            const auto m = namesAnEngine().match(text);
            EXPECT_FALSE(m.hasMatch()) << relative.toStdString() << ":" << line << " names an engine: "
                                       << m.captured(0).toStdString();
        }
    }
    EXPECT_GT(files, 50);
}

TEST(Layering, TheEngineCheckCatchesEveryWayOfNamingOne) {
    const char* named[] = {"#include <sqlite3.h>", "sqlite3_step(stmt);", "#include <libpq-fe.h>", "PQexec(conn, sql);",
                           "pg_conn* c;", "if (c.isServer()) {", "if (list.connection()->isServer ())", "c.server()->exec(x);",
                           "ServerConnection server(conninfo);", "#include \"data/ServerSchema.h\"", "ServerBackup(c, p).backup(f);",
                           "auto* s = dynamic_cast<SqlRowSource*>(src);", "FileEngine::of(c)", "ServerEngine e(x);"};
    for (const char* line : named) EXPECT_TRUE(namesAnEngine().match(QString::fromUtf8(line)).hasMatch()) << line;
    const char* plain[] = {"c.open();", "c.has(Capability::PlanAsWritten)", "// the server's planner chooses",
                           "QString serverName;", "(texte de connexion de libpq)", "DataModule1->backupBackend()", "FDConnection1.openServer(text);"};
    for (const char* line : plain) EXPECT_FALSE(namesAnEngine().match(QString::fromUtf8(line)).hasMatch()) << line;
}

TEST(Layering, TheRulesOfTheLayers) {
    EXPECT_FALSE(mayInclude(layerOf("data/Dataset.h"), layerOf("monthly/MonthlyStatement.h")));
    EXPECT_FALSE(mayInclude(layerOf("core/DatabaseBackup.cpp"), layerOf("dm/DM.h")));
    EXPECT_FALSE(mayInclude(layerOf("core/ui/BackupRestoreCommands.cpp"), layerOf("app/MENU.h")));
    EXPECT_FALSE(mayInclude(layerOf("dm/DM.cpp"), layerOf("widgets/DatasetGrid.h")));
    EXPECT_FALSE(mayInclude(layerOf("cli/Cli.cpp"), layerOf("absences/ui/UABS.h")));
    EXPECT_FALSE(mayInclude(layerOf("app/MENU.cpp"), layerOf("cli/Cli.h")));
    EXPECT_FALSE(mayInclude(layerOf("report/Layout.cpp"), layerOf("monthly/MonthlyStatement.h")));
    EXPECT_TRUE(mayInclude(layerOf("absences/ui/UABS.cpp"), layerOf("employees/ui/USLALRIE.h")));
    EXPECT_TRUE(mayInclude(layerOf("monthly/StatementTemplate.cpp"), layerOf("report/Report.h")));
    EXPECT_FALSE(seesWidgets(layerOf("report/Layout.cpp")));
    EXPECT_TRUE(seesWidgets(layerOf("report/ui/Preview.cpp")));
}

// Every form in which the compiler accepts a bad include, each of which the check must
// refuse, beside good includes and look-alikes it must let through.
TEST(Layering, EveryFormOfABadIncludeIsRefused) {
    const QByteArray absoluteDm = "#include \"" + kSource.toUtf8() + "/dm/DM.h\"\n";
    const struct {
        const char* file;
        QByteArray text;
        int faults;
    } cases[] = {
        // Upwards, from a rule to the data module, in each spelling.
        {"core/DatabaseBackup.cpp", "#include \"dm/DM.h\"\n", 1},
        {"core/DatabaseBackup.cpp", "#include <dm/DM.h>\n", 1},
        {"core/DatabaseBackup.cpp", "#include \"../dm/DM.h\"\n", 1},
        {"core/DatabaseBackup.cpp", "#include \"./../dm/DM.h\"\n", 1},
        {"core/DatabaseBackup.cpp", "#include \"../core/../dm/DM.h\"\n", 1},
        {"core/DatabaseBackup.cpp", "#include <core/../dm/DM.h>\n", 1},
        {"core/DatabaseBackup.cpp", "#include\"dm/DM.h\"\n", 1},
        {"core/DatabaseBackup.cpp", "  #  include   <dm/DM.h>   // shared datasets\n", 1},
        {"core/DatabaseBackup.cpp", "#/* why */include /* not */ \"dm/DM.h\"\n", 1},
        {"core/DatabaseBackup.cpp", "#include \\\n  \"dm/DM.h\"\n", 1},
        {"core/DatabaseBackup.cpp", "#inc\\\nlude <dm/DM.h>\n", 1},
        {"core/DatabaseBackup.cpp", "#include /* a comment\n over two lines */ \"dm/DM.h\"\n", 1},
        {"core/DatabaseBackup.cpp", "#include_next <dm/DM.h>\n", 1},
        {"core/DatabaseBackup.cpp", "#import \"dm/DM.h\"\n", 1},
        {"core/DatabaseBackup.cpp", absoluteDm, 1},
        {"core/DatabaseBackup.cpp", "#define DM_HEADER \"dm/DM.h\"\n#include DM_HEADER\n", 1},
        // Upwards from other layers; a name beside the file wins over src/.
        {"absences/AbsenceStore.cpp", "#include \"ui/UABS.h\"\n", 1},
        {"data/Dataset.cpp", "#include \"../monthly/MonthlyStatement.h\"\n", 1},
        {"cli/Cli.cpp", "#include \"../absences/ui/UABS.h\"\n", 1},
        {"app/MENU.cpp", "#include <cli/Cli.h>\n", 1},
        {"core/DatabaseBackup.cpp", "#include \"dm/DM.h\"\nint x;\n#include <app/MENU.h>\n", 2},
        // Widgets and printers below the windows, by class, module, path and file name.
        {"report/ReportLayout.cpp", "#include <QWidget>\n", 1},
        {"report/ReportLayout.cpp", "#include <QSpinBox>\n", 1},
        {"report/ReportLayout.cpp", "#include <QtWidgets/QWidget>\n", 1},
        {"report/ReportLayout.cpp", "#include <QtWidgets>\n", 1},
        {"report/ReportLayout.cpp", "#include <qwidget.h>\n", 1},
        {"report/ReportLayout.cpp", "#include <QtCore/../QtWidgets/QWidget>\n", 1},
        {"report/ReportLayout.cpp", "#include \"QtWidgets/QWidget\"\n", 1},
        {"report/ReportLayout.cpp", "#include <QtPrintSupport/QPrinter>\n", 1},
        {"dm/DM.cpp", "#include <QPrinter>\n", 1},
        // What is allowed, and what only looks like an include.
        {"monthly/StatementTemplate.cpp", "#include \"report/ReportTemplate.h\"\n#include <report/ReportLayout.h>\n", 0},
        {"absences/ui/UABS.cpp", "#include \"employees/ui/USLALRIE.h\"\n#include \"../../dm/DM.h\"\n#include <QWidget>\n", 0},
        {"app/MENU.cpp", "#include <QtWidgets>\n#include \"absences/ui/UABS.h\"\n", 0},
        {"report/ReportLayout.cpp", "#include <QPainter>\n#include <vector>\n#include <QtGui/QFont>\n", 0},
        {"core/DatabaseBackup.cpp", "// #include \"dm/DM.h\"\n/* #include <QWidget> */\n", 0},
        {"core/DatabaseBackup.cpp", "const char* s = \"#include <dm/DM.h>\"; // \"\n", 0},
        {"core/DatabaseBackup.cpp", "const char* s = R\"x(\n#include <dm/DM.h>\n)x\";\n", 0},
        {"core/DatabaseBackup.cpp", "int n = 1'000; char c = '\"';\n#include \"core/DatabaseBackup.h\"\n", 0},
    };
    for (const auto& c : cases) {
        const QStringList faults = layeringFaults(QString::fromLatin1(c.file), c.text);
        EXPECT_EQ(faults.size(), c.faults) << c.file << ": " << c.text.toStdString() << faults.join(u'\n').toStdString();
    }
}

// Where a directive lies and what it names, as the compiler sees it.
TEST(Layering, DirectivesAreReadAsThePreprocessorReadsThem) {
    const QByteArray text = "#pragma once\n"
                            "#include <a.h>\n"
                            "/* one\n two */ #include \"b.h\"\n"
                            "#include \\\n <c.h>\n"
                            "int x = '#'; // #include <d.h>\n"
                            "#if 0\n#include MACRO\n#endif\n";
    const QList<IncludeDirective> found = includeDirectives(text);
    ASSERT_EQ(found.size(), 4);
    const struct {
        int line;
        bool quoted;
        const char* name;
    } expected[] = {{2, false, "a.h"}, {4, true, "b.h"}, {5, false, "c.h"}, {9, false, ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(found[i].line, expected[i].line) << i;
        EXPECT_EQ(found[i].quoted, expected[i].quoted) << i;
        EXPECT_EQ(found[i].name, QString::fromLatin1(expected[i].name)) << i;
    }
}

} // namespace
