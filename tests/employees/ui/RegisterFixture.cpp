/*
 * Prepares and cleans up the register's test fixture. SetUp fixes the clock at 10:00 on the
 * fixture's today and builds a fresh database. It fills the cost centres, functions, contract
 * types and five employees, some with irregular values: a lowercase sex, mixed-case situations,
 * cost centre 999 and missing dates. It then opens the data module. TearDown releases the database
 * and resets the fixed clock. `stored` and `employeeCount` read through the data module's
 * connection.
 */
#include "RegisterFixture.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "support/TestEngines.h"

// The register's window saves and reads on either engine.
TESTS_ON_BOTH_ENGINES(RegisterTest);

void RegisterTest::SetUp() {
    // The clock is fixed before the database and the data module are created.
    Clock::setFixed(QDateTime(today(), QTime(10, 0)));
    db = std::make_unique<TestDatabase>();
    // The rows are inserted before the data module opens, so its datasets read them.
    db->exec(
        "INSERT INTO CENTRE_DE_FRAIS VALUES ('100', 'Administration', 'الإدارة'), ('200', 'Production', 'الإنتاج');"
        "INSERT INTO FONCTIONS VALUES ('1', 'Directeur', 'مدير'), ('2', 'Comptable', 'محاسب');"
        "INSERT INTO TYPES_CONTRATS VALUES ('CDI', 'Contrat à durée indéterminée', '', ''),"
        "  ('CDD', 'Contrat à durée déterminée', '', ''), ('A - B', 'Code avec séparateur', '', '');"
        "INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, NOM_A, PRENOM_A, DATE_DE_NAISSANCE, SEXE, DATE_ENTREE,"
        "  DATE_SORTIE, SIT_FAM, REGIME, CENTRE_DE_FRAIS, FONCTION, NBR_ENF_SCOLARISE, BLOCK, CATEGORIE,"
        "  GROUPE_SANGUIN, TYPE_CONTRAT) VALUES"
        " ('1', 'BENALI', 'Karim', 'بن علي', 'كريم', '1980-05-01 00:00:00', 'M', '2010-01-04 00:00:00', NULL,"
        "  'Marié(e)', '8', '100', '1', 2, FALSE, '003 - CADRE MOYEN', 'O+', 'CDI'),"
        " ('2', 'O''NEIL', 'Sean', '', '', '1975-11-20 00:00:00', 'm', '2015-09-01 00:00:00', NULL,"
        "  'CÉLIBATAIRE', '2x8', '999', '2', NULL, TRUE, '005 - EXECUTANT', 'ab+', 'CDD'),"
        " ('3', 'MANSOURI', 'Omar', '', '', NULL, 'M', NULL, NULL,"
        "  'célibataire', '8', '200', '2', NULL, FALSE, '005 - EXECUTANT', NULL, 'CDI'),"
        " ('10', 'HADDAD', 'Leila', 'حداد', 'ليلى', '1990-02-14 00:00:00', 'F', '2018-03-01 00:00:00',"
        "  '2025-06-30 00:00:00', 'Célibataire', '8', '200', '2', 0, FALSE, '004 - MAITRISE', 'A+', 'CDD'),"
        " ('11', 'BENSALAH', 'Nadia', '', '', '1985-07-07 00:00:00', 'F', '2012-05-02 00:00:00',"
        "  '2024-12-31 00:00:00', 'Divorcé(e)', '3X8', '100', '1', 1, FALSE, '004 - MAITRISE', 'B-', 'CDI');");
    db->openDataModule();
}

void RegisterTest::TearDown() {
    // The database is released before the clock is reset, the reverse of the order in SetUp.
    db.reset();
    Clock::setFixed(QDateTime());
}

QVariant RegisterTest::stored(const QString& matricule, const QString& column) {
    // The column name is placed in the SQL between brackets, and the matricule is bound as the
    // parameter :M.
    return SqlQuery::scalar(DataModule1->FDConnection1,
                            QStringLiteral("SELECT [%1] FROM SALARIES WHERE MATRICULE = :M").arg(column),
                            {{QStringLiteral("M"), matricule}});
}

int RegisterTest::employeeCount() {
    return SqlQuery::scalar(DataModule1->FDConnection1, QStringLiteral("SELECT COUNT(*) FROM SALARIES")).toInt();
}
