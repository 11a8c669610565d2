/*
 * Tests that report templates survive a trip through ReportTemplateFile and that bad files are
 * refused with a clear reason. A template from StatementTemplate::build() is edited, saved with
 * save, read back with load and compared, while toJson supplies the expected bytes. The fixture
 * owns a temporary directory: write puts raw bytes into a file there, and refusal loads that file
 * and returns either the AppError text or a marker when nothing was thrown. Missing files and
 * failed saves are checked as well.
 */
#include "data/AppError.h"
#include "monthly/StatementTemplate.h"
#include "report/ReportTemplateFile.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ReportTemplateFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = "etat.json") const { return dir.filePath(name); }
    // ASSERT_TRUE in a void helper only returns from write, so a failed open shows up later as a
    // wrong refusal text.
    void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returning the marker instead of throwing lets an input that wrongly loads fail the prefix
    // check below, naming its case, and the loop goes on.
    QString refusal(const QByteArray& bytes) {
        write(path("abime.json"), bytes);
        try {
            ReportTemplateFile::load(path("abime.json"));
        } catch (const AppError& e) {
            return e.text();
        }
        return QStringLiteral("(accepté)");
    }
};

TEST_F(ReportTemplateFileTest, AStatementSavedAndLoadedBackIsTheSame) {
    ReportTemplate t = StatementTemplate::build();
    // Everything a box can carry, so every property makes the trip.
    ReportText& cell = *t.findObject("Memo34");
    cell.visible = false;
    cell.fill = QColor(216, 216, 216);
    cell.displayFormat = "0.00";
    cell.rightToLeft = true;
    cell.color = QColor(10, 20, 30, 128);
    cell.text = QStringLiteral("[FORMAT('0.00', SUM(a.\"b\") / 3)] — تكليــــف « ok »");
    ReportTemplateFile::save(path(), t);
    const ReportTemplate back = ReportTemplateFile::load(path());
    EXPECT_EQ(back, t);
    // Shows the edits really changed the template, so the equality above is not met by default
    // values alone.
    EXPECT_NE(back, StatementTemplate::build());

    // Saving again replaces the file with the same bytes, and leaves nothing else behind.
    const QByteArray first = ReportTemplateFile::toJson(t);
    ReportTemplateFile::save(path(), back);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);
    // Hidden is included so that a leftover file whose name starts with a dot would also break the
    // match.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"etat.json"});
}

TEST_F(ReportTemplateFileTest, TheFileSaysWhatItIs) {
    const QByteArray json = ReportTemplateFile::toJson(StatementTemplate::build());
    EXPECT_TRUE(json.contains("\"format\": \"tolve-report\""));
    EXPECT_TRUE(json.contains("\"version\": 1"));
    EXPECT_TRUE(json.contains("\"name\": \"Memo70\""));
}

TEST_F(ReportTemplateFileTest, DamagedOrForeignFilesAreRefusedWithTheirReason) {
    const QByteArray good = ReportTemplateFile::toJson(StatementTemplate::build());
    // 70000 characters in name must be refused for length, not as bad JSON.
    QByteArray hugeText = "{\"format\":\"tolve-report\",\"version\":1,\"name\":\"" + QByteArray(70000, 'a') + "\"}";
    // 3000 nested brackets must end in the invalid JSON reason rather than a crash.
    QByteArray nested = QByteArray(3000, '[') + QByteArray(3000, ']');
    // Works on a fresh copy because QByteArray::replace changes its object in place; every
    // occurrence of from is replaced.
    auto replaced = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "ce n'est pas du JSON valide"},
        {"truncated", good.left(good.size() / 2), "ce n'est pas du JSON valide"},
        {"not JSON", "ETAT MENSUEL", "ce n'est pas du JSON valide"},
        {"a JSON list", "[1, 2]", "ce n'est pas un modèle de rapport TOLVE"},
        {"another format", "{\"format\": \"fr3\", \"version\": 1}", "ce n'est pas un modèle de rapport TOLVE"},
        {"no version", "{\"format\": \"tolve-report\"}", "version du format absente ou incorrecte"},
        {"a later version", "{\"format\": \"tolve-report\", \"version\": 2}", "version 2 du format, plus récente"},
        {"negative width", replaced("\"width\": 297", "\"width\": -297"), "page 1.width doit être un nombre entre 1 et 10000"},
        {"huge size", replaced("\"height\": 42.25", "\"height\": 1e300"), "bande 1.height doit être un nombre"},
        {"size as text", replaced("\"height\": 42.25", "\"height\": \"42\""), "bande 1.height doit être un nombre"},
        {"unknown band", replaced("\"kind\": \"pageHeader\"", "\"kind\": \"script\""), "bande 1.kind : valeur inconnue « script »"},
        {"bad colour", replaced("\"fill\": \"#ffffcc\"", "\"fill\": \"yellow\""), "fill doit être une couleur #rrggbb"},
        {"unreadable expression", replaced("[Page]", "[Page +]"), "expression incomplète"},
        {"overlong text", hugeText, "modèle.name est trop long"},
        {"deep nesting", nested, "ce n'est pas du JSON valide"},
        {"margins over the page", replaced("\"left\": 5,", "\"left\": 292,"), "les marges couvrent toute la page"},
        {"too large", QByteArray(ReportTemplateFile::kMaxBytes + 10, ' '), "le fichier dépasse 8 Mo"},
    };
    // The last case is all spaces, which is not valid JSON either, so expecting the size reason
    // shows the size limit is checked before parsing.
    for (const auto& c : cases) {
        const QString text = refusal(c.bytes);
        // Every refusal starts with the same sentence naming the file path; c.what and the text
        // are streamed so a failure points at its case.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Le modèle de rapport « %1 » est illisible : ").arg(path("abime.json"))))
            << c.what << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << c.what << ": " << text.toStdString();
    }
}

TEST_F(ReportTemplateFileTest, AMissingFileIsNamedInTheError) {
    try {
        ReportTemplateFile::load(path("absent.json"));
        // Reached only if load returns normally, which must count as a failure.
        FAIL() << "loaded a file that does not exist";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Impossible d'ouvrir le modèle de rapport « %1 »").arg(path("absent.json"))));
    }
}

TEST_F(ReportTemplateFileTest, AFailedSaveLeavesTheEarlierFile) {
    ReportTemplateFile::save(path(), StatementTemplate::build());
    ASSERT_TRUE(QDir(dir.path()).mkdir("dossier"));
    // A directory now sits at the target path, so the save has to fail.
    EXPECT_THROW(ReportTemplateFile::save(path("dossier"), StatementTemplate::build()), AppError);
    // The earlier file still loads and equals the template saved first.
    EXPECT_EQ(ReportTemplateFile::load(path()), StatementTemplate::build());
}

} // namespace
