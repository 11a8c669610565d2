/*
 * Checks the conversion of Access data into the program's tables. The first test bypasses file
 * reading: writeTables takes each table through a lambda over an in-memory map, and the report
 * counts rows read, written and refused per table, keeping each refused row with its reason. The
 * other two tests call convert on files that must be refused, expect an AppError and check that
 * the folder is left as it was.
 */
#include "data/AppError.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "import/AccessConversion.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The time defaults to midnight.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Each column is given only its name, with 0 and an empty value for its other two fields; the rows
// are moved in.
AccessFile::Table table(const QString& name, const QStringList& columns, QList<QVariantList> rows) {
    AccessFile::Table t;
    t.name = name;
    for (const QString& c : columns) t.columns.append({c, 0, {}});
    t.rows = std::move(rows);
    return t;
}

// The earlier program's tables as libmdb yields their rows: yes/no as bool, integers as
// qlonglong, single and currency as double, dates as QDateTime, texts as QString.
QMap<QString, AccessFile::Table> earlierProgramTables() {
    // Keyed by table name so that QMap::value in the test's lambda finds them; a name not in the
    // map yields an empty Table.
    QMap<QString, AccessFile::Table> t;
    t["CENTRE_DE_FRAIS"] = table("CENTRE_DE_FRAIS", {"CODE_CF", "LIBELLE_CF", "LIBELLE_CF_A"},
                                 {{"ADM", "Administration", QString::fromUtf8("الإدارة")}, {"PROD", "Production", QVariant()}});
    t["FONCTIONS"] = table("FONCTIONS", {"CODE_FO", "LIBELLE_FO", "LIBELLE_FO_A"}, {{"1", "Directeur", QString::fromUtf8("مدير")}});
    t["TYPES_CONTRATS"] = table("TYPES_CONTRATS", {"CODE", "LIBELLE", "LIBELLE_A", "DESCRIPTION"},
                                {{"CDI", "Indéterminé", QVariant(), "Poste permanent"}});
    t["NATURE_ABS"] = table("NATURE_ABS", {"CODE_NA", "LIBELLE_NA", "RUB_NA", "DUPLICATE", "RETIRE_PANIER", "SEUIL_PANIER", "UNITE", "EST_VRAI_ABSENCE"},
                            {{"MAL", "Maladie", "N060", true, true, 1.0, "Jours", true},
                             {"MAT", "Maternité", "N080", false, false, 0.0, "Jours", true}});
    // Employee 1003 names the cost centre USINE, which is absent from CENTRE_DE_FRAIS, so that row
    // must be refused.
    t["SALARIES"] = table("SALARIES", {"MATRICULE", "NOM", "PRENOM", "NOM_A", "DATE_DE_NAISSANCE", "SEXE", "DATE_ENTREE", "DATE_SORTIE",
                                       "SIT_FAM", "REGIME", "CENTRE_DE_FRAIS", "FONCTION", "NBR_ENF_SCOLARISE", "BLOCK", "CATEGORIE",
                                       "TYPE_CONTRAT"},
                          {{"1001", "BENALI", "Karim", QString::fromUtf8("بن علي"), at(1985, 5, 14), "M", at(2015, 3, 1), QVariant(),
                            QString::fromUtf8("Marié(e)"), "8", "ADM", "1", qlonglong(2), false, "004 - MAITRISE", "CDI"},
                           {"1002", "ZERROUKI", "Amel", QVariant(), at(1990, 11, 2), "F", at(2020, 9, 15), QVariant(),
                            QString::fromUtf8("Célibataire"), "2X8", "PROD", "1", QVariant(), true, "005 - EXECUTANT", "CDI"},
                           {"1003", "SANS", "Centre", QVariant(), QVariant(), "M", at(2020, 1, 1), QVariant(),
                            QString::fromUtf8("Célibataire"), "8", "USINE", "1", QVariant(), false, "005 - EXECUTANT", "CDI"}});
    t["ABSSENCES"] = table("ABSSENCES", {"ID", "MATRICULE_SA", "DATE", "CODE_NA", "ABS"},
                           {{qlonglong(1), "1001", at(2025, 3, 3), "MAL", 1.0},
                            {qlonglong(2), "1001", at(2025, 3, 3), "MAL", 0.5},   // a second absence that day
                            {qlonglong(3), "1002", at(2025, 3, 4), "MAT", 1.0},
                            {qlonglong(4), "1002", at(2025, 4, 4), "MAT", 1.0}});   // held once
    // Hours are stored on 30 December 1899, day 0 of Access dates, so only their time of day
    // carries meaning.
    t["MISSION_ORDERS"] = table("MISSION_ORDERS", {"N_MISSION", "MATRICULE_SA", "DATE_CREATION", "DATE_DB", "DATE_FN", "LIEU_MISSION",
                                                   "OBJET_MISSION", "MOYENS_DISPOSTION", "HEURE_DB", "HEURE_FN"},
                                {{"2025/3/10/001", "1001", at(2025, 3, 10), at(2025, 3, 11), at(2025, 3, 12), QString::fromUtf8("وهران"),
                                  QString::fromUtf8("اجتماع"), QString::fromUtf8("سيارة"), at(1899, 12, 30, 8, 30), at(1899, 12, 30, 17, 0)}});
    return t;
}
}

// The rows as the reader yields them go through the import's checks into the program's
// tables; the counts are kept per table, the refused rows with their reason, the
// working hours' table missing from the file named.
TEST(AccessConversion, TheProgramsTablesThroughTheImportsChecks) {
    TestDatabase db;
    const QMap<QString, AccessFile::Table> source = earlierProgramTables();
    AccessConversion::Report report;
    QStringList tables = AccessConversion::programTables();
    tables.removeAll("configuration");
    AccessConversion::writeTables(db.connection(), tables, [&](const QString& t) { return source.value(t); }, report);

    QStringList counts;
    // Each entry reads as "table read/written/refused".
    for (const auto& t : report.tables) counts << QStringLiteral("%1 %2/%3/%4").arg(t.table).arg(t.read).arg(t.written).arg(t.refused);
    EXPECT_EQ(counts, QStringList({"CENTRE_DE_FRAIS 2/2/0", "FONCTIONS 1/1/0", "TYPES_CONTRATS 1/1/0", "NATURE_ABS 2/2/0",
                                   "SALARIES 3/2/1", "ABSSENCES 4/2/2", "MISSION_ORDERS 1/1/0"}));
    ASSERT_EQ(report.refused.size(), 2);
    EXPECT_EQ(report.refused[0].rows.value(0).motif, QString::fromUtf8("Le centre de frais « USINE » n'existe pas"));
    // Matched with contains, so only the part of each reason that tells the two refusals apart is
    // fixed.
    EXPECT_TRUE(report.refused[1].rows.value(0).motif.contains("une absence enregistrée à cette date"));
    EXPECT_TRUE(report.refused[1].rows.value(1).motif.contains("ne permet pas la duplication"));

    Connection& c = db.connection();
    SqlQuery q(c, "SELECT NOM_A, DATE_DE_NAISSANCE, NBR_ENF_SCOLARISE, BLOCK FROM SALARIES WHERE MATRICULE = '1001'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString::fromUtf8("بن علي"));
    EXPECT_EQ(SqlValue::toDateTime(q.value(1)).date(), QDate(1985, 5, 14));
    EXPECT_EQ(q.value(2).toInt(), 2);
    // BLOCK given as bool false is stored as 0.
    EXPECT_EQ(q.value(3).toInt(), 0);
    SqlQuery m(c, "SELECT LIEU_MISSION, HEURE_DB FROM MISSION_ORDERS");
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toString(), QString::fromUtf8("وهران"));
    // The time of day from the 1899 value survives the import.
    EXPECT_EQ(SqlValue::toDateTime(m.value(1)).time(), QTime(8, 30));
    // Two of the four absences are kept and total 2.0, which only two rows of 1.0 give, so the 0.5
    // row is among those refused.
    EXPECT_EQ(SqlQuery::scalar(c, "SELECT SUM(ABS) FROM ABSSENCES").toDouble(), 2.0);
}

// A file that is no Access database, or a target already there, changes nothing.
TEST(AccessConversion, RefusedBeforeAnythingChanges) {
    QTemporaryDir dir;
    const QString notAccess = dir.filePath("TOLVE.mdb");
    {
        QFile f(notAccess);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts with SQLite's header. The explicit length makes the write go past the
        // embedded \0.
        f.write("SQLite format 3\0 not an Access file", 36);
    }
    EXPECT_THROW(AccessConversion::convert(notAccess, notAccess), AppError);
    // Hidden files are listed too, so a leftover temporary file would fail the check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"TOLVE.mdb"}));
    try {
        // Called again to read the error's text, which must name the file as not an Access
        // database.
        AccessConversion::convert(notAccess, dir.filePath("TOLVE.mdb"));
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("n'est pas une base de données Access")) << e.text().toStdString();
    }
}

// A real Access file without the program's tables is refused whole, and left where it is.
TEST(AccessConversion, ASampleWithoutTheProgramsTablesIsNotConverted) {
    const QByteArray env = qgetenv("TOLVE_ACCESS_SAMPLES");
    // The environment variable overrides the compiled-in samples folder.
    const QString folder = env.isEmpty() ? QStringLiteral(TOLVE_ACCESS_SAMPLES_DEFAULT) : QString::fromLocal8Bit(env);
    if (!QFileInfo::exists(folder + "/dates-jet4.mdb")) GTEST_SKIP() << "Access samples absent: " << folder.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
    ASSERT_TRUE(QFile::copy(folder + "/dates-jet4.mdb", path));
    try {
        // Converted in place; if no exception is thrown, ADD_FAILURE marks the test failed.
        AccessConversion::convert(path, path);
        ADD_FAILURE() << "converted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("ne contient aucune table du programme")) << e.text().toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"TOLVE.mdb"}));
    // The refused file still carries the Access signature, so it was left untouched.
    EXPECT_TRUE(AccessFile::hasAccessSignature(path));
}
