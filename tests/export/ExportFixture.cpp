/*
 * Implements ExportFixture's helpers, which write rows straight into SALARIES, NATURE_ABS and
 * ABSSENCES through positional-parameter inserts sent by run(). The constructor prepares the test
 * database so these rows go in without the rules refusing them. dataset() builds the query dataset
 * on first use and returns the same one afterwards.
 */
#include "ExportFixture.h"
#include "data/SqlQuery.h"

ExportFixture::ExportFixture() {
    // Throw-away files: no need to wait for the disk after each row.
    if (!connection().isServer()) connection().exec("PRAGMA synchronous = OFF");
    // The statement and the export count whatever rows the database holds.
    database().acceptRowsTheRulesRefuse();
}

void ExportFixture::run(const QString& sql, const QVariantList& values) {
    SqlQuery q(connection(), sql);
    // Positions are bound from 1 in list order, matching the question marks of the statement.
    for (int i = 0; i < values.size(); ++i) q.bind(i + 1, values[i]);
    q.exec();
}

void ExportFixture::employee(const QString& matricule, const QVariant& nom, const QVariant& centre, bool blocked) {
    // PRENOM is always 'Prénom', and blocked is stored as 1 or 0.
    run("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, CENTRE_DE_FRAIS, BLOCK) VALUES (?, ?, 'Prénom', ?, ?)",
        {matricule, nom, centre, blocked ? 1 : 0});
}

void ExportFixture::nature(const QString& code, const QVariant& rubric, const QString& unit, bool reducesAllowance,
                           const QVariant& threshold) {
    // A threshold of 0.1 becomes 0.100000001490116 after passing through float. A null threshold
    // stays null.
    const QVariant single = threshold.isNull() ? QVariant() : QVariant(double(float(threshold.toDouble())));
    run("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, RUB_NA, UNITE, EST_VRAI_ABSENCE, RETIRE_PANIER, SEUIL_PANIER) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {code, "Nature " + code, rubric, unit, 1, reducesAllowance ? 1 : 0, single});
}

void ExportFixture::absence(const QVariant& matricule, const QString& date, const QVariant& code, const QVariant& amount) {
    run("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, ?, ?, ?)", {matricule, date, code, amount});
}

QueryDataset& ExportFixture::dataset() {
    // The dataset is created once per fixture and lives as long as it.
    if (!m_dataset) m_dataset = std::make_unique<QueryDataset>(&connection(), QStringLiteral("FDQueryPCPAIE"));
    return *m_dataset;
}
