#include "../absences/AbsenceFixture.h"
#include "absences/AbsenceRules.h"
#include "data/AppError.h"
#include "data/ServerConnection.h"
#include "data/SqlQuery.h"
#include "import/ImportCancelled.h"
#include "import/SpreadsheetFile.h"
#include "import/SpreadsheetImport.h"
#include "import/XlsxReader.h"
#include "ImportFixtures.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include "support/TestServer.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
qlonglong count(Connection& c, const QString& sql) { return SqlQuery::scalar(c, sql).toLongLong(); }

SheetData sheetOf(const QList<QVariantList>& rows) {
    SheetData s;
    s.name = "Feuil1";
    int line = 1;
    for (const QVariantList& r : rows) s.rows.append({line++, r});
    return s;
}

SpreadsheetImport::Request request(ImportTableId id) {
    SpreadsheetImport::Request r;
    r.table = &ImportTables::of(id);
    return r;
}

// Does something once the import has checked `at` rows (another desk writes, the server restarts).
class WhenChecked : public ImportProgress {
public:
    WhenChecked(qint64 at, std::function<void()> what) : m_at(at), m_what(std::move(what)) {}
    void rowsRead(qint64) override {}
    void rowsChecked(qint64 done, qint64) override {
        if (done == m_at) m_what();
    }
    bool cancelled() override { return false; }

private:
    qint64 m_at;
    std::function<void()> m_what;
};

// Stops the import once it has checked `after` rows.
class CancelAfter : public ImportProgress {
public:
    explicit CancelAfter(qint64 after) : m_after(after) {}
    void rowsRead(qint64) override {}
    void rowsChecked(qint64 done, qint64) override { m_done = done; }
    bool cancelled() override { return m_done >= m_after; }

private:
    qint64 m_after;
    qint64 m_done = 0;
};
}

TESTS_ON_BOTH_ENGINES(SpreadsheetImport);

// Every absence rule the window applies refuses its row, in the rule's own words; the
// rows that pass are written, and the refused ones go, as they were, to the "_refus"
// workbook with their reason last.
TEST(SpreadsheetImport, AbsencesPassOrAreRefusedInTheRulesOwnWords) {
    TestDatabase db;
    AbsenceFixture::fill(db);
    Connection& c = db.connection();
    const qlonglong before = count(c, "SELECT COUNT(*) FROM ABSSENCES");
    struct Case {
        QVariantList row;
        QString motif;
    };
    const QList<Case> cases = {
        {{"1001", QDate(2026, 1, 5), "MAL", 1.0}, {}},
        {{" 1002 ", "06/01/2026", "cp", "0,5"}, {}},
        {{"9999", "06/01/2026", "MAL", 1.0}, AbsenceRules::unknownEmployeeMessage()},
        {{"1001", "07/01/2026", "ZZZ", 1.0}, QString::fromUtf8("❌ Code Nature Absence non trouvé")},
        {{"1001", 46027.0, "CP", 1.0}, AbsenceRules::sameDayMessage(QDate(2026, 1, 5), "1001", "MAL")},   // an earlier row
        {{"1002", "07/03/2025", "CP", 1.0}, AbsenceRules::sameDayMessage(QDate(2025, 3, 7), "1002", "MAL")},
        {{"1001", "08/01/2026", "MAT", 1.0}, AbsenceRules::heldOnceMessage("MAT")},
        {{"1001", "09/01/2026", "MAL", "0"}, "La valeur doit être supérieure à 0 (exemple: 0,5 pour une demi-journée)"},
        {{"1001", "09/01/2026", "MAL"}, "Le nombre de jours/heures d'absence est obligatoire"},
        {{"1001", "31/02/2026", "MAL", 1.0}, "« Date » : « 31/02/2026 » : Le jour doit être compris entre 1 et 28 pour le mois 2"},
        {{"1001", "demain", "MAL", 1.0}, "« Date » : « demain » n'est pas une date (jj/mm/aaaa)"},
        {{"1001", QVariant(), "MAL", 1.0}, "Veuillez saisir le jour, le mois et l'année"},
        {{QVariant(), "10/01/2026", "MAL", 1.0}, "Le matricule est obligatoire"},
    };
    QList<QVariantList> rows{{"Matricule", "Date", "Code NA", "Jours"}};
    for (const Case& k : cases) rows << k.row;
    const SheetData sheet = sheetOf(rows);

    QTemporaryDir dir;
    const QString source = dir.filePath("absences.xlsx");
    const SpreadsheetImport::Outcome o = SpreadsheetImport::run(c, nullptr, source, sheet, request(ImportTableId::Absences));
    ASSERT_EQ(o.result.read, cases.size());
    for (int i = 0; i < cases.size(); ++i) EXPECT_EQ(o.result.verdicts[i], cases[i].motif) << i;
    EXPECT_EQ(o.result.imported, 2);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES"), before + 2);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES WHERE MATRICULE_SA = '1002' AND CODE_NA = 'cp' AND ABS = 0.5"), 1);

    EXPECT_EQ(o.refusedWorkbook, dir.filePath("absences_refus.xlsx"));
    const SheetData refused = XlsxReader(o.refusedWorkbook).read(QString());
    ASSERT_EQ(refused.rows.size(), 1 + cases.size() - 2);
    EXPECT_EQ(refused.rows[0].cells, QVariantList({"Matricule", "Date", "Code NA", "Jours", "Motif"}));
    int r = 1;
    for (const Case& k : cases) {
        if (k.motif.isEmpty()) continue;
        QVariantList expected = k.row;
        while (expected.size() < 4) expected << QVariant();
        expected << k.motif;
        EXPECT_EQ(refused.rows[r].cells, expected) << r;
        ++r;
    }
}

// The rows of one file meet the rules against each other whatever form they write a
// matricule in (letter case, accents), as the windows compare it.
TEST(SpreadsheetImport, RowsNamingAnEmployeeInAnotherFormMeetTheSameRules) {
    TestDatabase db;
    AbsenceFixture::fill(db);
    Connection& c = db.connection();
    AbsenceFixture::insert(c, "INSERT INTO SALARIES (MATRICULE, NOM) VALUES (?, ?)", {QString::fromUtf8("É10"), "ÉLIE"});
    const QString lower = QString::fromUtf8("é10"), upper = QString::fromUtf8("É10");
    struct Case {
        QVariantList row;
        QString motif;
    };
    const QList<Case> cases = {
        {{lower, "05/01/2026", "MAL", 1.0}, {}},
        {{upper, "05/01/2026", "CP", 1.0}, AbsenceRules::sameDayMessage(QDate(2026, 1, 5), upper, "MAL")},
        {{lower, "06/01/2026", "mat", 1.0}, {}},
        {{upper, "07/01/2026", "MAT", 1.0}, AbsenceRules::heldOnceMessage("MAT")},
        {{"e10", "08/01/2026", "MAL", 1.0}, AbsenceRules::unknownEmployeeMessage()},
    };
    QList<QVariantList> rows{{"Matricule", "Date", "Code NA", "Jours"}};
    for (const Case& k : cases) rows << k.row;
    QTemporaryDir dir;
    const SpreadsheetImport::Outcome o =
        SpreadsheetImport::run(c, nullptr, dir.filePath("formes.xlsx"), sheetOf(rows), request(ImportTableId::Absences));
    ASSERT_EQ(o.result.verdicts.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) EXPECT_EQ(o.result.verdicts[i], cases[i].motif) << i;
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES WHERE [DATE] >= '2026-01-01'"), 2);
}

TEST(SpreadsheetImport, ACancelOrAFailureLeavesTheDatabaseAsItWas) {
    TestDatabase db;
    AbsenceFixture::fill(db);
    Connection& c = db.connection();
    QList<QVariantList> rows{{"Matricule", "Date", "Code NA", "Jours"}};
    for (int d = 1; d <= 400; ++d) rows << QVariantList{"1001", QDate(2027, 1, 1).addDays(d), "MAL", 1.0};
    rows << QVariantList{"9999", "01/01/2027", "MAL", 1.0};   // refused
    const SheetData sheet = sheetOf(rows);
    const qlonglong before = count(c, "SELECT COUNT(*) FROM ABSSENCES");
    QTemporaryDir dir;

    CancelAfter cancel(200);
    EXPECT_THROW(SpreadsheetImport::run(c, nullptr, dir.filePath("a.csv"), sheet, request(ImportTableId::Absences), &cancel),
                 ImportCancelled);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES"), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a_refus.xlsx")));

    // The refused rows' workbook cannot be written: nothing is imported either.
    EXPECT_THROW(SpreadsheetImport::run(c, nullptr, dir.filePath("absent/a.csv"), sheet, request(ImportTableId::Absences)), AppError);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES"), before);

    // A trial checks every row and writes nothing.
    SpreadsheetImport::Request trial = request(ImportTableId::Absences);
    trial.dryRun = true;
    const auto o = SpreadsheetImport::run(c, nullptr, dir.filePath("a.csv"), sheet, trial);
    EXPECT_EQ(o.result.imported, 400);
    EXPECT_EQ(o.result.refused.size(), 1);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES"), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a_refus.xlsx")));
    EXPECT_FALSE(c.isInTransaction());
}

// Absences are written a few hundred to a statement: when the database refuses one of
// them (a rule of its own here), that statement's rows are taken one by one, so the
// others are written and only the row at fault is refused, with the database's reason.
TEST(SpreadsheetImport, ARowTheDatabaseRefusesInABatchIsRefusedAlone) {
    TestDatabase db;
    AbsenceFixture::fill(db);
    Connection& c = db.connection();
    TestDatabase::refuseWrites(c, "sept_jours", "INSERT", "ABSSENCES", "Pas de sept jours", "NEW.ABS = 7");
    QList<QVariantList> rows{{"Matricule", "Date", "Code NA", "Jours"}};
    const QList<int> faulty{10, 260, 599};   // in the first, second and last statement
    for (int d = 0; d < 600; ++d)
        rows << QVariantList{d % 2 ? "1001" : "2001", QDate(2028, 1, 1).addDays(d), "MAL", faulty.contains(d) ? 7.0 : 1.0};
    const qlonglong before = count(c, "SELECT COUNT(*) FROM ABSSENCES");
    QTemporaryDir dir;
    const auto o = SpreadsheetImport::run(c, nullptr, dir.filePath("lot.xlsx"), sheetOf(rows), request(ImportTableId::Absences));
    EXPECT_EQ(o.result.imported, 597);
    ASSERT_EQ(o.result.refused.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o.result.refused[i].row, faulty[i] + 1);
        EXPECT_TRUE(o.result.refused[i].motif.contains("Pas de sept jours")) << o.result.refused[i].motif.toStdString();
    }
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES"), before + 597);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES WHERE ABS = 7"), 0);
    // Each day once, as the sheet gave it.
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES WHERE [DATE] >= '2028-01-01' AND MATRICULE_SA = '1001' AND ABS = 1"), 299);
}

// A nature the clerk chose to create is created with the first row that needs it and
// kept only if that row is: the next rows naming it meet it, whatever its letter case.
TEST(SpreadsheetImport, AbsencesCreateTheNaturesTheyNameWithTheirRows) {
    TestDatabase db;
    AbsenceFixture::fill(db);
    Connection& c = db.connection();
    SpreadsheetImport::Request create = request(ImportTableId::Absences);
    create.createMissingCodes = true;
    const SheetData sheet = sheetOf({{"Matricule", "Date", "Code NA", "Jours"},
                                     {"1001", "02/02/2028", "FORM", 1.0},
                                     {"1002", "02/02/2028", "form", 1.0},
                                     {"9999", "03/02/2028", "STAGE", 1.0},    // refused: STAGE is not kept
                                     {"1001", "04/02/2028", "STAGE", 1.0},    // created here
                                     {"1001", "02/02/2028", "STAGE", 1.0}});  // the same day as the first row
    QTemporaryDir dir;
    const auto o = SpreadsheetImport::run(c, nullptr, dir.filePath("n.xlsx"), sheet, create);
    EXPECT_EQ(o.result.verdicts, QStringList({{}, {}, AbsenceRules::unknownEmployeeMessage(), {},
                                              AbsenceRules::sameDayMessage(QDate(2028, 2, 2), "1001", "FORM")}));
    EXPECT_EQ(o.result.createdCodes, QStringList({"La nature d'absence « FORM »", "La nature d'absence « STAGE »"}));
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM NATURE_ABS WHERE CODE_NA IN ('FORM', 'form', 'STAGE')"), 2);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES WHERE [DATE] >= '2028-01-01'"), 3);
}

// Another desk saves an absence while the import runs: the database's own rule refuses the
// import's row of the same employee and day, in the rule's words, and the others are written.
TEST(SpreadsheetImport, AnAbsenceAnotherDeskSavesMeanwhileRefusesTheImportsRow) {
    TestDatabase db;
    if (!TestDatabase::onServer()) GTEST_SKIP() << "the file admits one desk writing at a time: it waits for the import";
    AbsenceFixture::fill(db);
    Connection& c = db.connection();
    QList<QVariantList> rows{{"Matricule", "Date", "Code NA", "Jours"}};
    for (int d = 0; d < 200; ++d) rows << QVariantList{"1001", QDate(2028, 1, 1).addDays(d), "MAL", 1.0};
    rows << QVariantList{"1002", QDate(2028, 1, 1), "MAL", 1.0};   // the day the other desk takes meanwhile
    // Once the import has read 2028-01-01's absences, the other desk saves one that day.
    WhenChecked otherDesk(100, [&] {
        Connection other;
        db.openAnother(other);
        AbsenceFixture::addAbsence(other, "1002", "2028-01-01", "CP", 1);
    });
    QTemporaryDir dir;
    const auto o = SpreadsheetImport::run(c, nullptr, dir.filePath("a.xlsx"), sheetOf(rows), request(ImportTableId::Absences), &otherDesk);
    EXPECT_EQ(o.result.imported, 200);
    ASSERT_EQ(o.result.refused.size(), 1);
    EXPECT_EQ(o.result.refused[0].row, 201);
    EXPECT_EQ(o.result.refused[0].motif, AbsenceRules::sameDayMessage(QDate(2028, 1, 1), "1002", "CP"));
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES WHERE [DATE] >= '2028-01-01'"), 201);
}

// The server ends the import's connection halfway (a restart): the import fails whole, in
// French, and the database holds none of its rows, not even those sent once the server was
// back; no refused rows' workbook is left to mislead.
TEST(SpreadsheetImport, AnImportWhoseServerConnectionEndsHalfwayImportsNothing) {
    TestDatabase db;
    if (!TestDatabase::onServer()) GTEST_SKIP() << "a server ending the connection";
    AbsenceFixture::fill(db);
    Connection& c = db.connection();
    // Every day is met in the first rows: the rows after the restart need no reading.
    QList<QVariantList> rows{{"Matricule", "Date", "Code NA", "Jours"}};
    for (int e = 0; e < 30; ++e) {
        const QString matricule = QStringLiteral("E%1").arg(e);
        AbsenceFixture::insert(c, "INSERT INTO SALARIES (MATRICULE, NOM) VALUES (?, ?)", {matricule, matricule});
        for (int d = 0; d < 40; ++d) rows << QVariantList{matricule, QDate(2028, 1, 1).addDays(d), "MAL", 1.0};
    }
    rows << QVariantList{"9999", "01/01/2028", "MAL", 1.0};   // refused
    const QString database = c.server()->databaseName();
    WhenChecked restart(600, [&] { TestServer::endConnections(database); });
    const qlonglong before = count(c, "SELECT COUNT(*) FROM ABSSENCES");
    QTemporaryDir dir;
    try {
        SpreadsheetImport::run(c, nullptr, dir.filePath("a.xlsx"), sheetOf(rows), request(ImportTableId::Absences), &restart);
        ADD_FAILURE() << "the import said it succeeded";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("perdue")) << e.text().toStdString();
    }
    EXPECT_FALSE(c.isInTransaction());
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ABSSENCES"), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a_refus.xlsx")));
}

// The register's rules: required fields, the windows' lists, codes that exist (or are
// created when chosen), one matricule once; Arabic texts are kept exactly.
TEST(SpreadsheetImport, EmployeesByTheRegistersRules) {
    TestDatabase db;
    Connection& c = db.connection();
    AbsenceFixture::insert(c, "INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF) VALUES (?, ?)", {"ADM", "Administration"});
    AbsenceFixture::insert(c, "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES (?, ?)", {"COMPT", "Comptable"});
    AbsenceFixture::insert(c, "INSERT INTO TYPES_CONTRATS (CODE, LIBELLE) VALUES (?, ?)", {"CDI", "Indéterminé"});
    const QVariantList heading{"MATRICULE", "Nom", "PRENOM", "اللقب", "Sexe", "Situation familiale", "Régime", "Centre de frais",
                               "Fonction", "Catégorie", "Type de contrat", "Date d'entrée", "Date sortie", "Bloqué"};
    const QString arabic = QString::fromUtf8("بن علي");
    auto employee = [&](QVariant matricule, QVariant sexe = "m", QVariant centre = "ADM", QVariant entree = "01/03/2015",
                        QVariant sortie = QVariant()) {
        return QVariantList{matricule, "BENALI", "Karim", arabic, sexe, "marie(e)", "2x8", centre, "COMPT", "004 - maitrise", "CDI",
                            entree, sortie, "non"};
    };
    const QList<QVariantList> rows{heading,
                                   employee("1001"),
                                   employee(1002.0, "F"),
                                   employee("1001"),
                                   employee("1003", "X"),
                                   employee("1004", QVariant()),
                                   employee("1005", "M", "USINE"),
                                   employee("1006", "M", "ADM", "01/03/2015", "01/01/2010"),
                                   employee("1007", "M", "ADM", QDate(2099, 1, 1))};
    QTemporaryDir dir;
    const QString source = dir.filePath("salaries.csv");
    auto o = SpreadsheetImport::run(c, nullptr, source, sheetOf(rows), request(ImportTableId::Salaries));
    const QStringList expected{{},
                               {},
                               "Le matricule « 1001 » existe déjà",
                               "« Sexe » : « X » n'est pas dans la liste (M, F)",
                               "Le sexe est obligatoire!",
                               "Le centre de frais « USINE » n'existe pas",
                               "La date de sortie ne peut pas être antérieure à la date d'entrée!",
                               "La date d'entrée ne peut pas être dans le futur!"};
    EXPECT_EQ(o.result.verdicts, expected);
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM SALARIES"), 2);
    SqlQuery q(c, "SELECT NOM_A, SEXE, SIT_FAM, REGIME, CATEGORIE, BLOCK FROM SALARIES WHERE MATRICULE = '1002'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), arabic);
    EXPECT_EQ(q.value(1).toString(), "F");   // the lists' own entries
    EXPECT_EQ(q.value(2).toString(), QString::fromUtf8("Marié(e)"));
    EXPECT_EQ(q.value(3).toString(), "2X8");
    EXPECT_EQ(q.value(4).toString(), "004 - MAITRISE");
    EXPECT_EQ(q.value(5).toInt(), 0);

    // Codes the file names are created when the clerk chooses so, with the rows that need them.
    SpreadsheetImport::Request create = request(ImportTableId::Salaries);
    create.createMissingCodes = true;
    o = SpreadsheetImport::run(c, nullptr, source, sheetOf({heading, employee("1005", "M", "USINE"), employee("1008", "M", "ATELIER", "x")}),
                               create);
    EXPECT_EQ(o.result.imported, 1);
    // A cell is named by the sheet's own header; a refused row creates no code.
    EXPECT_EQ(o.result.verdicts.value(1), "« Date d'entrée » : « x » n'est pas une date (jj/mm/aaaa)");
    EXPECT_EQ(o.result.createdCodes, QStringList({"Le centre de frais « USINE »"}));
    EXPECT_EQ(count(c, "SELECT COUNT(*) FROM CENTRE_DE_FRAIS WHERE CODE_CF IN ('USINE', 'ATELIER')"), 1);
}

TEST(SpreadsheetImport, CodeTablesAndNaturesByTheirEditorsRules) {
    TestDatabase db;
    Connection& c = db.connection();
    const SheetData natures = sheetOf({{"Code", "Libellé", "Rubrique", "Duplication", "Retire Panier", "Seuil Panier", "Unité"},
                                       {"MAL", "Maladie", "R120", "Oui", "Oui", "0,5", "jours"},
                                       {"mal", "Doublon", "R120", "Oui"},
                                       {"RET", "Retard", QVariant(), "non", "oui", QVariant(), "Heures"},
                                       {"ABS", QVariant(), "R1"},
                                       {"CP", "Congé", QVariant(), "peut-être"},
                                       {"HS", "Heures sup", QVariant(), "Non", "Non", QVariant(), "Minutes"}});
    QTemporaryDir dir;
    const auto o = SpreadsheetImport::run(c, nullptr, dir.filePath("n.xlsx"), natures, request(ImportTableId::Natures));
    EXPECT_EQ(o.result.verdicts, QStringList({{},
                                              "Ce code existe déjà",
                                              "Veuillez saisir la valeur seuil pour le PANIER TRANSPORT",
                                              "Le libellé est obligatoire",
                                              "« Duplication » : « peut-être » n'est ni Oui ni Non",
                                              "« Unité » : « Minutes » n'est ni Jours ni Heures"}));
    SqlQuery q(c, "SELECT DUPLICATE, RETIRE_PANIER, SEUIL_PANIER, UNITE FROM NATURE_ABS WHERE CODE_NA = 'MAL'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0.5);
    EXPECT_EQ(q.value(3).toString(), "Jours");

    const auto k = SpreadsheetImport::run(c, nullptr, dir.filePath("k.xlsx"),
                                          sheetOf({{"Code", "Libellé"}, {"CDI", "Indéterminé"}, {QVariant(), "Sans code"}}),
                                          request(ImportTableId::Contrats));
    EXPECT_EQ(k.result.verdicts, QStringList({{}, "Le code est obligatoire!"}));
    EXPECT_THROW(SpreadsheetImport::run(c, nullptr, dir.filePath("k.xlsx"), sheetOf({{"Nom"}, {"x"}}), request(ImportTableId::Centres)),
                 AppError);
}
