/*
 * Drives PcPaieExport::run end to end on ten employees and checks several things: the progress
 * steps, the completion message, each early stop, write failures from a size limit or a path that
 * cannot be created, the dataset left open afterwards, and the proposed file name. TenEmployees
 * holds the fixture and the two callbacks' records, which are how often the file name was asked
 * for and each progress report. After a failure the tests expect nothing in the folder beyond the
 * database's own files, so a leftover temporary file also fails them.
 */
#include "ExportFixture.h"
#include "WorkbookXml.h"
#include "export/ExportProgress.h"
#include "export/PcPaieExport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using Kind = ExportOutcome::Kind;

// Empty when the file cannot be opened.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT returns only from this helper, not from the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Ten employees and two rubrics; the file goes into the fixture's folder.
class TenEmployees {
public:
    // Only employee "3" has absences, one in January and one in March, so the default months {3,
    // 1} take in both.
    TenEmployees() {
        f.nature("AA", "AA(N050)", "Jours", true, 0.5);
        f.nature("MAL", "Maladie(N060)", "Jours", true, 1.0);
        for (int i = 1; i <= 10; ++i) f.employee(QString::number(i), QStringLiteral("Nom %1").arg(i), "100");
        f.absence("3", "2026-01-05 00:00:00", "MAL", 1);
        f.absence("3", "2026-03-06 00:00:00", "AA", 0.5);
        file = QDir(f.folder()).filePath("Export.xlsx");
    }
    // Months are passed out of order on purpose; the message "Janvier_Mars" shows they end up
    // sorted. Each call appends to progress and adds to asked, and neither is reset between calls.
    ExportOutcome run(const QList<int>& months = {3, 1}) {
        ExportRequest request;
        request.year = 2026;
        request.months = ExportMonths(months);
        return PcPaieExport::run(f.dataset(), request, [this] { ++asked; return file; },
                                 [this](int position, const QString& text) { progress.push_back({position, text}); });
    }
    // The folder's files besides the database's own.
    QStringList folderEntries() {
        // Hidden and system files are listed too, so a stray temporary file is caught.
        QStringList entries = QDir(f.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& own : f.database().ownFiles()) entries.removeAll(own);
        return entries;
    }

    ExportFixture f;
    QString file;
    int asked = 0;
    std::vector<std::pair<int, QString>> progress;
};

class Run : public ::testing::Test, protected TenEmployees {};

// Six fixed steps reach 30. Each of the ten rows then adds 6, so row 3 reports 30 + 18 = 48 at
// index 8, and row 10 reaches 90. Three closing steps follow.
TEST_F(Run, ProgressFollowsTheStepsAndEveryRow) {
    ASSERT_EQ(run().kind, Kind::Written);
    std::vector<std::pair<int, QString>> expected = {
        {5, "Chargement des rubriques..."}, {10, "Construction de la requete..."}, {15, "Execution de la requete..."},
        {20, "Preparation Excel..."},       {25, "Creation fichier Excel..."},     {30, "Ecriture des en-tetes..."}};
    for (int n = 1; n <= 10; ++n) expected.push_back({30 + 6 * n, QStringLiteral("Export des salaries... (%1/10)").arg(n)});
    expected.insert(expected.end(), {{95, "Formatage final..."}, {98, "Enregistrement..."}, {100, "Export termine !"}});
    EXPECT_EQ(progress, expected);
    // The label adds "(position/100)" after the text.
    EXPECT_EQ(ExportProgress::label(progress[8].first, progress[8].second), "Export des salaries... (3/10) (48/100)");
    EXPECT_EQ(ExportProgress::label(progress[0].first, progress[0].second), "Chargement des rubriques... (5/100)");
}

// Neither the added blocked employee nor the one with centre "STC" is exported, so 10 rows remain.
// Row 12 = 2 + 10 holds matricule "10", the last in order.
TEST_F(Run, TheCompletionMessageCountsTheRowsWritten) {
    f.employee("11", "Bloqué", "100", true);
    f.employee("12", "Sous-traitant", "STC");
    const ExportOutcome o = run();
    ASSERT_EQ(o.kind, Kind::Written) << o.message.toStdString();
    EXPECT_EQ(o.message, "Export termine avec succes !\r\n\r\nFichier: " + file +
                             "\r\nSalaries: 10\r\nRubriques: 2\r\nAnnee: 2026\r\nMois: Janvier_Mars");
    EXPECT_EQ(o.fileName, file);
    EXPECT_EQ(o.rows, 10);
    EXPECT_EQ(o.rubrics, 2);
    const WorkbookXml book(file);
    EXPECT_EQ(book.lastRow - 2, o.rows);
    EXPECT_EQ(book.cell("A12")->text, "10");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(folderEntries(), QStringList{"Export.xlsx"});
}

// Each case builds a fresh TenEmployees. Only the cancelled case asks for a file, and no case gets
// as far as the heading step at 30.
TEST(ExportStops, EachStopHasItsMessageAndWritesNothing) {
    const struct {
        const char* situation;
        std::function<void(TenEmployees&)> arrange;
        Kind kind;
        const char* message;
        bool fileAsked;
    } cases[] = {
        {"no rubric", [](TenEmployees& t) { t.f.run("UPDATE NATURE_ABS SET RUB_NA = ''", {}); }, Kind::NoRubric,
         "Aucune rubrique trouvee dans NATURE_ABS", false},
        {"null rubrics", [](TenEmployees& t) { t.f.run("UPDATE NATURE_ABS SET RUB_NA = NULL", {}); }, Kind::NoRubric,
         "Aucune rubrique trouvee dans NATURE_ABS", false},
        {"nobody to export", [](TenEmployees& t) { t.f.run("UPDATE SALARIES SET BLOCK = True", {}); }, Kind::NoData,
         "Aucune donnee trouvee pour la periode selectionnee", false},
        {"no natures table", [](TenEmployees& t) { t.f.connection().exec("DROP TABLE NATURE_ABS"); }, Kind::QueryFailed,
         "Erreur: La table « NATURE_ABS » est absente de la base de données", false},
        {"no absences table", [](TenEmployees& t) { t.f.connection().exec("DROP TABLE ABSSENCES"); }, Kind::QueryFailed,
         "Erreur: La table « ABSSENCES » est absente de la base de données", false},
        {"file not chosen", [](TenEmployees& t) { t.file.clear(); }, Kind::Cancelled, "Export annule", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        TenEmployees t;
        c.arrange(t);
        const ExportOutcome o = t.run();
        EXPECT_EQ(o.kind, c.kind);
        // On a server the wording is the server's own. The table name between « and » is taken out
        // and lowercased ("NATURE_ABS" becomes "nature_abs") and looked for in the message.
        if (c.kind == Kind::QueryFailed && t.f.connection().isServer()) {
            // The server words the reason itself; the table is named in it.
            EXPECT_TRUE(o.message.startsWith("Erreur: ")) << o.message.toStdString();
            EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.message).section("« ", 1).section(" »", 0, 0).toLower()))
                << o.message.toStdString();
        } else if (c.kind == Kind::QueryFailed) {
            // In French, naming the file.
            EXPECT_TRUE(o.message.startsWith(QString::fromUtf8(c.message))) << o.message.toStdString();
            // The local engine's message names the database file.
            EXPECT_TRUE(o.message.contains(QFileInfo(t.f.database().path()).fileName())) << o.message.toStdString();
        } else {
            EXPECT_EQ(o.message, c.message);
        }
        EXPECT_EQ(t.asked, c.fileAsked ? 1 : 0);
        EXPECT_EQ(t.folderEntries(), QStringList{});
        EXPECT_LT(t.progress.back().first, 30);
    }
}

// Writes fail past a size, as they do on a full disk.
class FileSizeLimit {
public:
    // Lowers the soft RLIMIT_FSIZE and ignores SIGXFSZ, so a write past the limit fails with an
    // error instead of ending the process. The destructor restores both.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// The file is seeded first so there is earlier content that must survive.
TEST_F(Run, AFailedWriteLeavesTheEarlierFileAsItWas) {
    writeFile(file, "the workbook of last month");
    ExportOutcome o;
    {
        // The limit lives only in this block, so the checks and the second run write normally.
        FileSizeLimit limit(2000);
        o = run();
    }
    EXPECT_EQ(o.kind, Kind::WriteFailed);
    EXPECT_TRUE(o.message.startsWith("Erreur: Impossible d'enregistrer le classeur \"" + file + "\". ")) << o.message.toStdString();
    EXPECT_TRUE(o.message.endsWith("Le fichier est trop volumineux.")) << o.message.toStdString();
    EXPECT_EQ(contentOf(file), "the workbook of last month");
    EXPECT_EQ(folderEntries(), QStringList{"Export.xlsx"});

    // With no limit left, a second run replaces the file kept from before.
    ASSERT_EQ(run().kind, Kind::Written);   // and the next export replaces it
    EXPECT_TRUE(WorkbookXml(file).isZip());
}

// One path has a missing folder and the other is the folder itself. Both runs must stop at the
// workbook creation step.
TEST_F(Run, AFileThatCannotBeCreatedIsReportedWithItsReason) {
    const struct { QString target; const char* reason; } cases[] = {
        {QDir(f.folder()).filePath("absent/Export.xlsx"), "Le fichier ou le dossier est introuvable."},
        {f.folder(), "C'est un dossier, pas un fichier."},
    };
    for (const auto& c : cases) {
        file = c.target;
        const ExportOutcome o = run();
        EXPECT_EQ(o.kind, Kind::WriteFailed);
        EXPECT_TRUE(o.message.startsWith("Erreur: ")) << o.message.toStdString();
        EXPECT_TRUE(o.message.contains(c.target)) << o.message.toStdString();
        EXPECT_TRUE(o.message.endsWith(c.reason)) << o.message.toStdString();
        EXPECT_EQ(progress.back().first, ExportProgress::CreatingWorkbook.position);
    }
    EXPECT_EQ(folderEntries(), QStringList{});
}

// After the run the dataset stays open with its parameters. Panier for employee 3 is 22 minus 1
// MAL day, giving 21.
TEST_F(Run, TheDatasetKeepsTheQueryItsValuesAndTheResult) {
    ASSERT_EQ(run({1}).kind, Kind::Written);
    QueryDataset& ds = f.dataset();
    ASSERT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.param("EnterYear"), QVariant(2026));
    EXPECT_EQ(ds.param("P_T"), QVariant(22.0));
    EXPECT_EQ(ds.param("Months"), QVariant("1"));
    EXPECT_EQ(ds.param("R1"), QVariant("AA(N050)"));
    EXPECT_EQ(ds.param("R2"), QVariant("Maladie(N060)"));
    EXPECT_TRUE(ds.locate("MATRICULE", "3"));
    EXPECT_EQ(ds.fieldByName("Maladie(N060)").asFloat(), 1.0);
    EXPECT_EQ(ds.fieldByName("Panier(N510)").asFloat(), 21.0);

    // Reopened, it computes again from the same values.
    f.absence("3", "2026-01-07 00:00:00", "MAL", 2);
    // After two more MAL days, refresh gives Maladie 1 + 2 = 3 and TransportJour 22 - 3 = 19.
    ds.refresh();
    ASSERT_TRUE(ds.locate("MATRICULE", "3"));
    EXPECT_EQ(ds.fieldByName("Maladie(N060)").asFloat(), 3.0);
    EXPECT_EQ(ds.fieldByName("TransportJour(N518)").asFloat(), 19.0);
}

// Months are sorted into the name, and the time is written as yyyyMMdd_HHmmss.
TEST(PcPaieExportNames, TheProposedFileNameCarriesTheMonthsAndTheTime) {
    EXPECT_EQ(PcPaieExport::proposedFileName(ExportMonths({2, 1}), QDateTime(QDate(2026, 1, 31), QTime(17, 45, 2))),
              "Export_VERS_PC_PAIE_Janvier_Fevrier_20260131_174502");
}

} // namespace
