// Printing for real: the preview's "Imprimer…" sends the pages to the virtual PDF printer
// of the scheduler CTest starts (tests/print/cups_scheduler.sh, in TOLVE_TEST_CUPS_DIR),
// whose printed file is then read as paper would be looked at.
#include "../missions/MissionFixture.h"
#include "dm/DM.h"
#include "leave/EmployeeHistory.h"
#include "leave/HistoryReport.h"
#include "report/ReportLayout.h"
#include "missions/MissionPrint.h"
#include "monthly/StatementReport.h"
#include "data/AppError.h"
#include "report/ui/PrintQueue.h"
#include "report/ui/PrinterMemory.h"
#include "report/ui/ReportPreview.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

// The environment variable takes precedence over the default built into the tests.
QString schedulerDir() {
    return qEnvironmentVariableIsSet("TOLVE_TEST_CUPS_DIR") ? qEnvironmentVariable("TOLVE_TEST_CUPS_DIR")
                                                           : QStringLiteral(TOLVE_TEST_CUPS_DIR_DEFAULT);
}

// Waits at most 60 seconds and returns only what the program wrote to standard output. A program
// that fails or is missing gives empty or partial text, which the callers' matches then reject.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word of a printed page and its box, as pdftotext -bbox gives it.
struct Word {
    QString text;
    QRectF box;
};

// Extracts the words of one page only (-f and -l both equal page). Each word's box is built from
// its xMin/yMin and xMax/yMax corners, in page coordinates.
QList<Word> words(const QString& pdf, int page) {
    const QString html = run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    // Compiled once and shared by every call.
    static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<Word> found;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        found.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return found;
}

class Printing : public ::testing::Test {
protected:
    // The scheduler script leaves an "unavailable" file holding its reason when it cannot start.
    // In that case the test is skipped rather than failed.
    void SetUp() override {
        QFile unavailable(QDir(schedulerDir()).filePath("unavailable"));
        if (unavailable.open(QIODevice::ReadOnly)) GTEST_SKIP() << "test print scheduler unavailable: " << unavailable.readAll().toStdString();
        // Every print of this program goes to the test scheduler.
        qputenv("CUPS_SERVER", QDir(schedulerDir()).filePath("cups.sock").toUtf8());
        // cupsSetServer(nullptr) makes the CUPS library forget any cached server and read
        // CUPS_SERVER again, so the socket set above takes effect.
        cupsSetServer(nullptr);
        out = QDir(QDir(schedulerDir()).filePath("out"));
        ASSERT_TRUE(out.exists()) << "the test print scheduler is not started (ctest starts it)";
        // Earlier jobs are removed so that printedFile can wait for exactly one PDF.
        for (const QString& f : out.entryList(QDir::Files)) out.remove(f);
    }

    // "Imprimer…" in the preview, the print dialog answered with `queue`.
    void print(ReportPreview& preview, const QString& queue) {
        // Registered before the click, because the print dialog opens modally from inside the
        // click.
        windows.onNextModal([&](QDialog& d) {
            auto* dialog = qobject_cast<QPrintDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return int(QDialog::Rejected);
            // The dialog offers the system's printers.
            QComboBox* printers = dialog->findChild<QComboBox*>("printers");
            EXPECT_NE(printers, nullptr);
            if (!printers) return int(QDialog::Rejected);
            offered.clear();
            for (int i = 0; i < printers->count(); ++i) offered << printers->itemText(i);
            // Records the printer offered before this test changes it, so a test can check the
            // default or the remembered one.
            preselected = printers->currentText();
            // findText gives -1 for a queue the dialog does not offer, which leaves no printer
            // selected.
            printers->setCurrentIndex(printers->findText(queue));
            dialog->accept();
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(preview.findChild<QPushButton*>("btnPrint"), Qt::LeftButton);
    }

    // The file the printer wrote, once the job is through.
    QString printedFile() {
        QString file;
        (void)QTest::qWaitFor([&] {
            const QStringList pdfs = out.entryList({"*.pdf"}, QDir::Files);
            // More than one PDF means an extra job was printed, and that is not taken as this
            // job's file.
            if (pdfs.size() != 1) return false;
            // cups-pdf writes the file then hands it over: a complete file ends its last line with %%EOF.
            QFile f(out.filePath(pdfs.first()));
            if (!f.open(QIODevice::ReadOnly) || !f.readAll().trimmed().endsWith("%%EOF")) return false;
            file = f.fileName();
            return true;
        }, 90000);
        return file;
    }

    // Returns -1 when the pdfinfo output has no "Pages:" line, for example when the file is
    // missing.
    static int pageCount(const QString& pdf) {
        const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(run("pdfinfo", {pdf}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // messages collects the errors the program shows the user; windows answers its modal dialogs.
    // offered and preselected are filled by print.
    FakeMessageService messages;
    FakeWindowService windows;
    QDir out;
    QStringList offered;
    QString preselected;
};

TEST_F(Printing, TheStatementPrintsInLandscapeAndTheDialogRemembersThePrinter) {
    TestDatabase db{TestDatabase::Demo};
    // The statement for March 2026 with an allowance of 22, built from the demo data.
    StatementReport report(db.connection(), 3, 2026, 22);
    ReportPreview preview(report.document());
    print(preview, "TolvePdf");
    EXPECT_TRUE(offered.contains("TolvePdf")) << offered.join(", ").toStdString();
    EXPECT_TRUE(offered.contains("TolveRefus")) << offered.join(", ").toStdString();
    // The refusing queue is the system default, so choosing the PDF queue is what the memory must
    // keep afterwards.
    EXPECT_EQ(preselected, "TolveRefus") << "the system's default before any print";
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString();

    const QString file = printedFile();
    ASSERT_FALSE(file.isEmpty()) << "nothing printed";
    EXPECT_EQ(pageCount(file), preview.document().pageCount());
    // A landscape page on the A4 sheet: its lines run along the sheet's long side.
    const QList<Word> first = words(file, 1);
    // A landscape page printed on a portrait sheet is turned a quarter, so a word that runs across
    // the page has a box much taller than wide.
    const auto title = std::find_if(first.begin(), first.end(), [](const Word& w) { return w.text == "MENSUEL"; });
    ASSERT_NE(title, first.end());
    EXPECT_GT(title->box.height(), 2 * title->box.width()) << "turned a quarter on the portrait sheet";
    const QString text = run("pdftotext", {file, "-"});
    EXPECT_TRUE(text.contains("ETAT MENSUEL DE POINTAGE")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Mars")) << text.left(400).toStdString();

    // The next preview offers the printer used last, kept beside the program.
    EXPECT_EQ(PrinterMemory::last(), "TolvePdf");
    ReportPreview next(report.document());
    // A new preview reads the remembered printer when it is built.
    EXPECT_EQ(next.printer().printerName(), "TolvePdf");
}

TEST_F(Printing, AMissionOrderPrintsInPortrait) {
    TestDatabase db;
    MissionFixture::fill(db);
    db.openDataModule();
    // Prepares the order with this reference from the data module's mission query and report. An
    // empty result means nothing to print.
    std::optional<PreparedReport> order = MissionPrint::prepare(*DataModule1->FDQueryMISSION, "2026/4/12/001",
                                                                DataModule1->frxReportMISSION, DataModule1->reportSources());
    ASSERT_TRUE(order);
    ReportPreview preview(*order);
    print(preview, "TolvePdf");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString();
    const QString file = printedFile();
    ASSERT_FALSE(file.isEmpty()) << "nothing printed";
    EXPECT_EQ(pageCount(file), 1);
    const QList<Word> page = words(file, 1);
    const auto reference = std::find_if(page.begin(), page.end(), [](const Word& w) { return w.text.contains("2026/4/12/001"); });
    ASSERT_NE(reference, page.end());
    // On a portrait page the reference runs across the sheet, so its box is more than twice as
    // wide as it is tall.
    EXPECT_GT(reference->box.width(), 2 * reference->box.height()) << "upright on the sheet";
    EXPECT_TRUE(run("pdftotext", {file, "-"}).contains("Oran"));
}

TEST_F(Printing, TheIndividualStatementPrintsInPortraitWithItsArabicNames) {
    TestDatabase db;
    db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, UNITE, EST_VRAI_ABSENCE, DUPLICATE) VALUES "
            "('MAL', 'Maladie', 'Jours', TRUE, TRUE), ('RET', 'Retard', 'Heures', TRUE, TRUE)");
    db.exec("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, NOM_A, PRENOM_A, DATE_ENTREE) VALUES "
            "('1001', 'BENALI', 'Karim', 'بن علي', 'كريم', '2019-09-16 00:00:00')");
    db.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('1001', '2025-03-04 00:00:00', 'MAL', 2), "
            "('1001', '2025-03-11 00:00:00', 'RET', 1.5), ('1001', '2026-01-07 00:00:00', 'MAL', 1)");
    db.exec("INSERT INTO MISSION_ORDERS (N_MISSION, MATRICULE_SA, DATE_DB, LIEU_MISSION, OBJET_MISSION) VALUES "
            "('2025/5/2/001', '1001', '2025-05-06 00:00:00', 'Sétif', 'Audit')");
    // Loads employee 1001's history from 2019 up to 1 June 2026, the same date the report is
    // given.
    const std::optional<EmployeeHistory> history = EmployeeHistory::load(db.connection(), "1001", 2019, QDate(2026, 6, 1));
    ASSERT_TRUE(history);
    HistoryReport report(*history, QDate(2026, 6, 1));
    ReportPreview preview(ReportLayout::prepare(report.reportTemplate(), report.sources()));
    print(preview, "TolvePdf");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString();

    const QString file = printedFile();
    ASSERT_FALSE(file.isEmpty()) << "nothing printed";
    EXPECT_EQ(pageCount(file), preview.document().pageCount());
    const QList<Word> first = words(file, 1);
    const auto title = std::find_if(first.begin(), first.end(), [](const Word& w) { return w.text == QString::fromUtf8("Relevé"); });
    ASSERT_NE(title, first.end());
    EXPECT_GT(title->box.width(), title->box.height()) << "upright on the portrait sheet";
    // The printer's own file keeps the Arabic letters as the shapes printed: read as letters.
    const QString text = run("pdftotext", {"-enc", "UTF-8", file, "-"}).normalized(QString::NormalizationForm_KC);
    for (const char* expected : {"Relevé individuel", "BENALI Karim", "Sétif", "Maladie", "بن علي"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.left(600).toStdString();
}

TEST_F(Printing, APrinterThatFailsSaysWhyInFrench) {
    TestDatabase db{TestDatabase::Demo};
    StatementReport report(db.connection(), 3, 2026, 22);
    ReportPreview preview(report.document());
    // The refusing queue must produce exactly one French message, naming the queue and the reason
    // the queue gives.
    print(preview, "TolveRefus");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0], QString::fromUtf8("Erreur lors de l'impression : L'imprimante « TolveRefus » refuse les "
                                                        "travaux d'impression (refusé pour les essais)"));
    EXPECT_TRUE(PrinterMemory::last().isEmpty()) << "a printer that failed is not remembered";
}

TEST_F(Printing, AQueueThatIsGoneOrOutOfReachIsSaidInFrench) {
    // An empty text means the queue accepts jobs. An unknown queue is refused before anything is
    // sent, and submit reports the same text as an AppError.
    EXPECT_EQ(PrintQueue::refusal("TolvePdf"), QString());
    EXPECT_EQ(PrintQueue::refusal("Disparue"), QString::fromUtf8("L'imprimante « Disparue » n'existe pas ou n'est plus installée"));
    try {
        PrintQueue::submit({"Disparue", "/dev/null", "essai"});
        ADD_FAILURE() << "a queue that does not exist took the job";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QString::fromUtf8("L'imprimante « Disparue » n'existe pas ou n'est plus installée"));
    }
    // The print service itself out of reach.
    const QByteArray server = qgetenv("CUPS_SERVER");
    // The socket named here is not expected to exist, so the print service cannot be reached. The
    // previous server is restored, and the library reset again, before the result is checked.
    qputenv("CUPS_SERVER", QDir(schedulerDir()).filePath("absent.sock").toUtf8());
    cupsSetServer(nullptr);
    const QString unreachable = PrintQueue::refusal("TolvePdf");
    qputenv("CUPS_SERVER", server);
    cupsSetServer(nullptr);
    EXPECT_EQ(unreachable, QString::fromUtf8("Le service d'impression ne répond pas : l'imprimante « TolvePdf » ne peut pas être jointe"));
}

} // namespace
