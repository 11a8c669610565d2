/*
 * Checks PreparedReportFile, which saves laid-out pages with their template as JSON and loads them
 * back. Damaged, oversized, missing and non-regular files are refused with an AppError naming the
 * file and the reason. Round trips are compared field by field and also as painted pictures. The
 * fixture gives each test a temporary folder, writes raw bytes into it, and turns a load's
 * AppError into its text.
 */
#include "RowsSource.h"
#include "SampleTemplate.h"
#include "data/AppError.h"
#include "report/PreparedReportFile.h"
#include "report/ReportLayout.h"
#include "report/ReportPainter.h"
#include "report/ReportTemplateFile.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Forty towns over several pages, so pages share one style table.
PreparedReport sampleReport() {
    // Forty rows run onto more than one page, which the first test requires.
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 40; ++i) rows.push_back({QStringLiteral("Nom %1").arg(i), QStringLiteral("Ville « %1 »").arg(i)});
    RowsSource r("R", {"NOM", "VILLE"}, rows);
    return ReportLayout::prepare(SampleTemplate::build(), ReportSources{&r});
}

QImage picture(const PreparedPage& page) {
    // At 2000 dots per metre, 2 pixels per millimetre, the 400 by 566 pixels cover 200 by 283 mm.
    // The white fill makes unpainted pixels equal on both sides.
    QImage image(400, 566, QImage::Format_RGB32);
    image.setDotsPerMeterX(2000);
    image.setDotsPerMeterY(2000);
    image.fill(Qt::white);
    QPainter p(&image);
    ReportPainter::paintPage(page, p);
    return image;
}

void expectSamePages(const PreparedReport& a, const PreparedReport& b) {
    EXPECT_EQ(a.reportTemplate, b.reportTemplate);
    ASSERT_EQ(a.pages.size(), b.pages.size());
    for (size_t i = 0; i < a.pages.size(); ++i) {
        const PreparedPage& p = a.pages[i];
        const PreparedPage& q = b.pages[i];
        EXPECT_EQ(p.number, q.number);
        EXPECT_EQ(p.size, q.size);
        ASSERT_EQ(p.texts.size(), q.texts.size());
        for (size_t t = 0; t < p.texts.size(); ++t) {
            EXPECT_EQ(p.texts[t].rect, q.texts[t].rect);
            EXPECT_EQ(p.texts[t].text, q.texts[t].text);
            // Styles and object names are compared by what their indices look up, not by the
            // indices, so a load that numbers its tables differently still passes.
            EXPECT_EQ(p.styles->styles[p.texts[t].style], q.styles->styles[q.texts[t].style]);
            EXPECT_EQ(p.styles->objectNames[p.texts[t].object], q.styles->objectNames[q.texts[t].object]);
        }
        ASSERT_EQ(p.fills.size(), q.fills.size());
        for (size_t f = 0; f < p.fills.size(); ++f) {
            EXPECT_EQ(p.fills[f].rect, q.fills[f].rect);
            EXPECT_EQ(p.fills[f].color, q.fills[f].color);
        }
        ASSERT_EQ(p.lines.size(), q.lines.size());
        for (size_t l = 0; l < p.lines.size(); ++l) {
            EXPECT_EQ(p.lines[l].line, q.lines[l].line);
            EXPECT_EQ(p.lines[l].width, q.lines[l].width);
        }
    }
}

class PreparedReportFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = "liste.fp3") const { return dir.filePath(name); }
    void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // When the load succeeds, a marker text comes back. It fails the prefix check of each refusal
    // case and shows in the failure message.
    QString refusal(const QString& file) {
        try {
            PreparedReportFile::load(file);
        } catch (const AppError& e) {
            return e.text();
        }
        return QStringLiteral("(accepté)");
    }
};

TEST_F(PreparedReportFileTest, PagesSavedAndLoadedBackPrintTheSame) {
    const PreparedReport report = sampleReport();
    ASSERT_GE(report.pages.size(), 2u);
    ASSERT_FALSE(report.pages[0].fills.empty());
    PreparedReportFile::save(path(), report);
    const PreparedReport back = PreparedReportFile::load(path());
    expectSamePages(report, back);
    // One style table for every page, as the layout made it.
    EXPECT_EQ(back.pages.front().styles, back.pages.back().styles);
    for (size_t i = 0; i < report.pages.size(); ++i) EXPECT_EQ(picture(back.pages[i]), picture(report.pages[i])) << "page " << i + 1;
    // Nothing else left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"liste.fp3"});
}

TEST_F(PreparedReportFileTest, AnEmptyDocumentMakesTheTripToo) {
    PreparedReport empty;
    empty.reportTemplate.name = "Vide";
    PreparedReportFile::save(path(), empty);
    const PreparedReport back = PreparedReportFile::load(path());
    EXPECT_EQ(back.reportTemplate.name, "Vide");
    EXPECT_TRUE(back.pages.empty());
}

TEST_F(PreparedReportFileTest, UnreadableFilesAreRefusedWithTheirNameAndTheReason) {
    const QByteArray good = PreparedReportFile::toJson(sampleReport());
    QByteArray badIndex = good;
    // The first text's style index points past the style table.
    const qsizetype at = badIndex.indexOf("\"texts\":[[");
    ASSERT_GT(at, 0);
    // The 10 characters of the marker are skipped to find the first ']' after it. The field
    // between the last two commas before that bracket is overwritten with 9999.
    const qsizetype close = badIndex.indexOf(']', at + 10);
    const qsizetype lastComma = badIndex.lastIndexOf(',', close);
    const qsizetype styleComma = badIndex.lastIndexOf(',', lastComma - 1);
    badIndex.replace(styleComma + 1, lastComma - styleComma - 1, "9999");
    QByteArray later = good;
    // replace changes every occurrence, turning version 1 into 2 and every 210 width into -210.
    later.replace("\"version\":1", "\"version\":2");
    QByteArray negative = good;
    negative.replace("\"width\":210", "\"width\":-210");

    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"not JSON", "%PDF-1.4 binaire", "ce n'est pas du JSON valide"},
        {"truncated", good.left(good.size() / 2), "ce n'est pas du JSON valide"},
        {"a template", ReportTemplateFile::toJson(SampleTemplate::build()), "ce n'est pas un document préparé TOLVE"},
        {"a later version", later, "plus récente"},
        {"an index out of range", badIndex, "renvoi hors limites"},
        {"a negative page", negative, "doit être un nombre entre"},
        {"a list instead of a page", R"({"format":"tolve-prepared","version":1,"template":{"format":"tolve-report","version":1},"pages":[[1]]})", "page 1 doit être un objet"},
        {"a damaged template inside", R"({"format":"tolve-prepared","version":1,"template":{"format":"autre"}})", "ce n'est pas un modèle de rapport TOLVE"},
    };
    for (const auto& c : cases) {
        // Every case overwrites the same file, and each refusal must begin with the file's path
        // and then carry its own reason.
        write(path("abime.fp3"), c.bytes);
        const QString why = refusal(path("abime.fp3"));
        EXPECT_TRUE(why.startsWith(QStringLiteral("Le document préparé « %1 » est illisible : ").arg(path("abime.fp3")))) << c.what << ": " << why.toStdString();
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << c.what << ": " << why.toStdString();
    }
}

TEST_F(PreparedReportFileTest, AHugeFileIsRefusedWithoutReadingItAll) {
    QFile f(path("enorme.fp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // resize makes the file kMaxBytes + 100 bytes long. The refusal comes from its size, which the
    // message gives as 64 Mo.
    ASSERT_TRUE(f.resize(PreparedReportFile::kMaxBytes + 100));   // sparse: costs no disk
    f.close();
    EXPECT_TRUE(refusal(path("enorme.fp3")).contains("le fichier dépasse 64 Mo"));
}

TEST_F(PreparedReportFileTest, MissingFilesFoldersAndPipesAreRefusedAtOnce) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("dossier.fp3"));
    // A pipe with no writer could block a reader, so it must be refused before being opened for
    // reading.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("tube.fp3")).constData(), 0600), 0);
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"absent.fp3", "Impossible d'ouvrir le document préparé « %1 » : Le fichier ou le dossier est introuvable."},
        {"dossier.fp3", "Impossible de lire le document préparé « %1 » : C'est un dossier, pas un fichier."},
        {"tube.fp3", "Impossible de lire le document préparé « %1 » : Ce n'est pas un fichier ordinaire."},
    };
    // The missing file fails at opening. The folder and the pipe fail as "de lire", each with its
    // own reason.
    for (const auto& c : cases) EXPECT_EQ(refusal(path(c.name)), QString::fromUtf8(c.text).arg(path(c.name))) << c.name;
}

TEST_F(PreparedReportFileTest, AFailedSaveLeavesTheEarlierFile) {
    PreparedReportFile::save(path(), sampleReport());
    const QByteArray before = [&] {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(QDir(dir.path()).mkdir("dossier"));
    // Saving to a path that is a folder, or into a folder that does not exist, throws AppError.
    EXPECT_THROW(PreparedReportFile::save(path("dossier"), PreparedReport()), AppError);
    EXPECT_THROW(PreparedReportFile::save(path("absent/liste.fp3"), PreparedReport()), AppError);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier file must be byte for byte what it was before the failed saves.
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
