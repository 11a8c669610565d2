// The layers of the source tree point one way: a file includes only files of its own
// layer or of layers below it, and nothing under the windows' layer sees a widget.
#include <QDirIterator>
#include <QFile>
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
    static const QSet<QString> rules{"core", "reference", "employees", "absences", "missions", "monthly", "holidays", "leave", "export", "import"};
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

struct Include {
    QString file;
    int line;
    QString target;
};

QList<Include> includesUnder(const QString& root, const QRegularExpression& pattern) {
    QList<Include> found;
    QDirIterator it(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        int line = 0;
        while (!f.atEnd()) {
            ++line;
            const QString text = QString::fromUtf8(f.readLine());
            const auto m = pattern.match(text);
            if (m.hasMatch()) found.append({path.mid(root.size() + 1), line, m.captured(1)});
        }
    }
    return found;
}

const QString kSource = QStringLiteral(TOLVE_SOURCE_DIR);

TEST(Layering, EveryFolderBelongsToALayer) {
    QDirIterator it(kSource, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    QStringList stray;
    while (it.hasNext()) {
        const QString path = it.next().mid(kSource.size() + 1);
        if (layerOf(path) == Layer::Unknown) stray << path;
    }
    EXPECT_TRUE(stray.isEmpty()) << stray.join(u' ').toStdString();
}

TEST(Layering, NoFileIncludesALayerAboveItsOwn) {
    const auto includes = includesUnder(kSource, QRegularExpression(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+/[^\"]+)\"")));
    ASSERT_FALSE(includes.isEmpty());
    for (const Include& inc : includes) {
        const Layer from = layerOf(inc.file);
        const Layer to = layerOf(inc.target);
        EXPECT_TRUE(mayInclude(from, to)) << inc.file.toStdString() << ":" << inc.line << " (" << name(from)
                                          << ") includes " << inc.target.toStdString() << " (" << name(to) << ")";
    }
}

TEST(Layering, OnlyWindowsSeeWidgetsOrPrinters) {
    const QRegularExpression widgetHeader(QStringLiteral(
        "^\\s*#\\s*include\\s+<((QtWidgets|QtPrintSupport)/\\w+|Q(Widget|Dialog|MainWindow|Application|MessageBox|"
        "PushButton|LineEdit|Label|Printer|PrintDialog|FileDialog|ComboBox|TableView|AbstractButton))>"));
    for (const Include& inc : includesUnder(kSource, widgetHeader)) {
        const Layer from = layerOf(inc.file);
        EXPECT_TRUE(seesWidgets(from)) << inc.file.toStdString() << ":" << inc.line << " (" << name(from)
                                       << ") includes <" << inc.target.toStdString() << ">";
    }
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

TEST(Layering, TheRulesOfTheLayersCatchAnUpwardInclude) {
    // The checks above are only as good as these answers.
    EXPECT_FALSE(mayInclude(layerOf("data/Dataset.h"), layerOf("monthly/MonthlyStatement.h")));
    EXPECT_FALSE(mayInclude(layerOf("core/DatabaseBackup.cpp"), layerOf("dm/DM.h")));
    EXPECT_FALSE(mayInclude(layerOf("core/ui/BackupRestoreCommands.cpp"), layerOf("app/MENU.h")));
    EXPECT_FALSE(mayInclude(layerOf("dm/DM.cpp"), layerOf("widgets/DatasetGrid.h")));
    EXPECT_FALSE(mayInclude(layerOf("cli/Cli.cpp"), layerOf("absences/ui/UABS.h")));
    EXPECT_FALSE(mayInclude(layerOf("report/Layout.cpp"), layerOf("monthly/MonthlyStatement.h")));
    EXPECT_TRUE(mayInclude(layerOf("absences/ui/UABS.cpp"), layerOf("employees/ui/USLALRIE.h")));
    EXPECT_TRUE(mayInclude(layerOf("monthly/StatementTemplate.cpp"), layerOf("report/Report.h")));
    EXPECT_FALSE(seesWidgets(layerOf("report/Layout.cpp")));
    EXPECT_TRUE(seesWidgets(layerOf("report/ui/Preview.cpp")));
}

} // namespace
