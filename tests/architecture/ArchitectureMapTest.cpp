// The architecture map (docs/ARCHITECTURE.md) names only what the tree holds: every name
// it sets in backticks that looks like code (a class, a function, a Class::member, a
// file or folder) is found there, so a rename or a removal that leaves the map behind
// fails here. Commands, SQL, texts and Qt's own classes are not the tree's to hold.
// The same check runs on the table of deliberate faults below.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString kRoot = QFileInfo(QStringLiteral(TOLVE_SOURCE_DIR "/..")).canonicalFilePath();

// Every word of the tree's code, and which files declare a class or namespace of a name.
struct Tree {
    QSet<QString> words;
    QSet<QString> fileNames;                 // "USLALRIELeave.cpp"
    QHash<QString, QStringList> filesOf;     // "Connection" -> the text of Connection.h/.cpp, or its declaring files
};

const Tree& tree() {
    static const Tree read = [] {
        Tree t;
        static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        static const QRegularExpression declares(QStringLiteral("\\b(?:class|struct|namespace)\\s+([A-Za-z_][A-Za-z0-9_]*)"));
        for (const char* folder : {"src", "tests", "bench", "fuzz", "packaging", "cmake"}) {
            QDirIterator it(kRoot + u'/' + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // Corpora and fixtures are data; this file names stale things on purpose.
                if (path.contains(QLatin1String("/corpus/")) || path.contains(QLatin1String("/fixtures/")) ||
                    path.endsWith(QLatin1String("/ArchitectureMapTest.cpp")))
                    continue;
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly)) continue;
                const QString text = QString::fromUtf8(f.readAll());
                const QFileInfo info(path);
                t.fileNames << info.fileName();
                for (auto m = word.globalMatch(text); m.hasNext();) t.words << m.next().captured(0);
                t.filesOf[info.completeBaseName()] << text;
                for (auto m = declares.globalMatch(text); m.hasNext();) {
                    const QString name = m.next().captured(1);
                    if (name != info.completeBaseName()) t.filesOf[name] << text;
                }
            }
        }
        return t;
    }();
    return read;
}

bool isIdentifier(const QString& s) {
    static const QRegularExpression id(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return id.match(s).hasMatch();
}

// Qt's classes and modules, and the libraries the program uses, are not the tree's.
bool outsideTheTree(const QString& name) {
    static const QRegularExpression qt(QStringLiteral("^Q[A-Z][A-Za-z]*$"));
    return qt.match(name).hasMatch();
}

// What is wrong with one name of the map: empty when the tree holds it (or it is no code).
QString fault(const QString& name) {
    const Tree& t = tree();
    static const QRegularExpression qualified(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)::([A-Za-z_][A-Za-z0-9_]*)(\\(.*\\))?$"));
    static const QRegularExpression call(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\(.*\\)$"));
    static const QRegularExpression path(QStringLiteral("^[A-Za-z0-9_.]+(/[A-Za-z0-9_.]+)*/?$"));
    static const QRegularExpression fileName(QStringLiteral("^[A-Za-z0-9_]+\\.(h|cpp|sh|md|txt|cmake|json)$"));
    if (const auto m = qualified.match(name); m.hasMatch()) {
        const QString owner = m.captured(1), member = m.captured(2);
        if (outsideTheTree(owner)) return {};
        const QStringList texts = t.filesOf.value(owner);
        if (texts.isEmpty()) return QStringLiteral("no file of the tree declares %1").arg(owner);
        const QRegularExpression memberWord(QStringLiteral("\\b%1\\b").arg(member));
        for (const QString& text : texts)
            if (memberWord.match(text).hasMatch()) return {};
        return QStringLiteral("%1 holds no %2").arg(owner, member);
    }
    if (const auto m = call.match(name); m.hasMatch()) return fault(m.captured(1));
    if (isIdentifier(name)) {
        if (outsideTheTree(name) || t.words.contains(name)) return {};
        return QStringLiteral("nothing in the tree is named %1").arg(name);
    }
    if (fileName.match(name).hasMatch()) {
        if (t.fileNames.contains(name) || QFileInfo::exists(kRoot + u'/' + name)) return {};
        return QStringLiteral("no file is named %1").arg(name);
    }
    if (name.contains(u'/') && path.match(name).hasMatch()) {
        // A path of the tree starts from one of its folders ("monthly/", "tests/support/");
        // "jj/mm/aaaa" is a date's pattern.
        const QStringList bases{kRoot, kRoot + QStringLiteral("/src"), kRoot + QStringLiteral("/tests")};
        const QString first = name.section(u'/', 0, 0);
        if (std::none_of(bases.begin(), bases.end(), [&](const QString& b) { return QFileInfo(b + u'/' + first).isDir(); })) return {};
        const QString p = name.endsWith(u'/') ? name.chopped(1) : name;
        for (const QString& base : bases)
            for (const QString& suffix : {QString(), QStringLiteral(".h"), QStringLiteral(".cpp")})
                if (QFileInfo::exists(base + u'/' + p + suffix)) return {};
        return QStringLiteral("no file or folder %1").arg(name);
    }
    return {};   // a command, SQL, a text, a pattern: no name of the tree
}

QStringList faultsOf(const QString& map) {
    static const QRegularExpression quoted(QStringLiteral("`([^`\\n]+)`"));
    QStringList faults;
    for (auto m = quoted.globalMatch(map); m.hasNext();) {
        const QString name = m.next().captured(1).trimmed();
        if (const QString why = fault(name); !why.isEmpty()) faults << u'`' + name + QStringLiteral("`: ") + why;
    }
    return faults;
}

TEST(ArchitectureMap, NamesOnlyWhatTheTreeHolds) {
    QFile f(kRoot + QStringLiteral("/docs/ARCHITECTURE.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QString map = QString::fromUtf8(f.readAll());
    ASSERT_GT(map.count(u'`'), 600);   // the map was read, not skipped
    const QStringList faults = faultsOf(map);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A map that went stale in each way the check must see, beside names it must let through.
TEST(ArchitectureMap, EveryStaleNameIsSeen) {
    const struct {
        const char* map;
        int faults;
    } cases[] = {
        {"the statement (`MonthlyStatement`) and the export (`ExportFigures`)", 0},
        {"the statement (`MonthlyStatment`)", 1},                        // misspelt
        {"`ProfileText` reads the settings", 1},                         // a class that was renamed
        {"`Connection::backupBackend`, `ReportPreview::choosePrinter`", 0},
        {"`Connection::openFile`", 1},                                   // a member it does not have
        {"`NoSuchStore::add`", 1},                                       // an owner nothing declares
        {"`AbsenceListQuery::sqlFor`, `StatementDayColumns::adjustForMonth(year, month)`", 0},
        {"`core/DatabaseBackup`, `data/DatabaseHolder.h`, `monthly/`, `tests/support/StatementSql`", 0},
        {"`employees/LookupEntries`", 1},                                // a file that moved
        {"`src/monthly/StatementSql.cpp`", 1},
        {"`UABSLeave.cpp`, `links_none_of.sh`", 0},
        {"`UABSLeaves.cpp`", 1},
        {"`QSqlDriver`, `QPrinter`, `tolve-cli statement --month 3`, `SELECT COUNT(*)`", 0},   // no names of the tree
        {"`/var/lib/tolve`, `src/<folder>/ui`, \"`tolve.ini`\", `jj/mm/aaaa`", 0},
        {"`monthly/StatementSqls`, `tests/supports/`", 2},
    };
    for (const auto& c : cases) {
        const QStringList faults = faultsOf(QString::fromUtf8(c.map));
        EXPECT_EQ(faults.size(), c.faults) << c.map << "\n" << faults.join(u'\n').toStdString();
    }
}

} // namespace
