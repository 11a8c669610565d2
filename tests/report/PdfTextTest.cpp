// The text a reader takes from the PDFs the program writes is the text it printed, letter
// for letter: checked with poppler's pdftotext, as a clerk's search or copy would read it.
#include "../missions/MissionFixture.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "missions/MissionPrint.h"
#include "monthly/StatementReport.h"
#include "report/PdfText.h"
#include "report/PreparedDocument.h"
#include "report/ReportPdf.h"
#include "support/DocumentPages.h"
#include "support/FakeMessageService.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString extracted(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a text: runs of letters, marks and digits (the tatweel of the stretched
// labels included). The order of a line's runs is the reader's business: a right-to-left
// line holding a number reads its runs as the reader's bidirectional algorithm places
// them; what is compared is every word, letter for letter.
QStringList wordsOf(const QString& text) {
    QStringList words;
    QString word;
    for (QChar c : text) {
        if (c.isLetterOrNumber() || c.isMark() || c == QChar(0x0640)) word += c;
        else if (!word.isEmpty()) words << word, word.clear();
    }
    if (!word.isEmpty()) words << word;
    std::sort(words.begin(), words.end());
    return words;
}

QStringList wordsOf(const std::vector<PreparedPage>& pages) {
    QString all;
    for (const PreparedPage& p : pages)
        for (const PreparedPage::Text& t : p.texts) all += t.text + QLatin1Char('\n');
    return wordsOf(all);
}

// The words of one list missing from the other, for a readable failure.
QStringList missing(const QStringList& from, const QStringList& in) {
    QStringList rest = in, gone;
    for (const QString& w : from)
        if (!rest.removeOne(w)) gone << w;
    return gone;
}

void expectSameWords(const QStringList& printed, const QStringList& read) {
    EXPECT_EQ(read, printed) << "printed, not read: " << missing(printed, read).join(' ').toStdString()
                             << "\nread, not printed: " << missing(read, printed).join(' ').toStdString();
}

TEST(PdfText, TheMissionOrderReadsAsItIsPrintedLigaturesIncluded) {
    FakeMessageService messages;
    TestDatabase db;
    MissionFixture::fill(db);
    db.openDataModule();
    const std::optional<PreparedReport> order = MissionPrint::prepare(*DataModule1->FDQueryMISSION, "2026/4/12/001",
                                                                      DataModule1->frxReportMISSION, DataModule1->reportSources());
    ASSERT_TRUE(order);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("ordre.pdf");
    ReportPdf::write(pdf, *order);
    const QString text = extracted(pdf);
    // The words the issue was seen with: lam-alef and its hamza form, whole.
    EXPECT_TRUE(text.contains(QString::fromUtf8("الاســــــم"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("الإدارة"))) << text.toStdString();
    expectSameWords(wordsOf(order->pages), wordsOf(text));
}

TEST(PdfText, AStatementWithArabicNamesReadsAsItIsPrinted) {
    FakeMessageService messages;
    TestDatabase db;
    Connection& c = db.connection();
    auto run = [&](const QString& sql, const QVariantList& values = {}) {
        SqlQuery q(c, sql);
        for (int i = 0; i < values.size(); ++i) q.bind(i + 1, values[i]);
        q.exec();
    };
    run("INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (1, 160, 2080)");
    run("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, UNITE, EST_VRAI_ABSENCE, RETIRE_PANIER, DUPLICATE) VALUES ('CP', 'Congé payé', 'Jours', 1, 0, 0)");
    run("INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF) VALUES ('100', ?)", {QString::fromUtf8("الإدارة العامة")});
    const char* const names[][2] = {{"عبد الله", "علاء"}, {"بن علي", "كريم"}, {"الأمين", "صلاح"}};
    int matricule = 1;
    for (const auto& n : names) {
        run("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, REGIME, CENTRE_DE_FRAIS, BLOCK) VALUES (?, ?, ?, '8', '100', 0)",
            {QString::number(matricule), QString::fromUtf8(n[0]), QString::fromUtf8(n[1])});
        run("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, '2026-03-10 00:00:00', 'CP', 1)", {QString::number(matricule)});
        ++matricule;
    }
    StatementReport report(c, 3, 2026, 22);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("etat.pdf");
    report.write(pdf);
    const QString text = extracted(pdf);
    for (const char* word : {"الله", "علاء", "الأمين", "صلاح", "الإدارة"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
    expectSameWords(wordsOf(allPages(*report.document())), wordsOf(text));
}

TEST(PdfText, ARightToLeftLigatureIsGivenInTheOrderItsLettersStandOnThePage) {
    EXPECT_EQ(PdfText::extractedForm(QString::fromUtf8("لا")), QString::fromUtf8("ال"));
    EXPECT_EQ(PdfText::extractedForm(QString::fromUtf8("لله")), QString::fromUtf8("هلل"));
    EXPECT_EQ(PdfText::extractedForm(QString::fromUtf8("س")), QString::fromUtf8("س"));
    EXPECT_EQ(PdfText::extractedForm(QStringLiteral("fi")), QStringLiteral("fi"));
}

} // namespace
