/*
 * Builds test rows for the statement tests, each helper running one parameterised INSERT through
 * run. The constructor sets the disk and row-rule options, then stores 160 monthly hours, so every
 * test starts from that configuration unless it calls hours again.
 */
#include "StatementFixture.h"
#include "data/SqlQuery.h"

StatementFixture::StatementFixture() {
    // Throw-away files: no need to wait for the disk after each row.
    if (!connection().isServer()) connection().exec("PRAGMA synchronous = OFF");
    // The statement and the export count whatever rows the database holds.
    database().acceptRowsTheRulesRefuse();
    hours(160.0);
}

void StatementFixture::run(const QString& sql, const QVariantList& values) {
    SqlQuery q(connection(), sql);
    // Values are bound by position, counting from 1.
    for (int i = 0; i < values.size(); ++i) q.bind(i + 1, values[i]);
    q.exec();
}

void StatementFixture::hours(std::optional<double> monthly) {
    // Always clears the table first, so std::nullopt leaves no configuration row at all.
    run("DELETE FROM configuration", {});
    if (monthly) run("INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (1, ?, 2080)", {*monthly});
}

void StatementFixture::centre(const QString& code, const QString& label) {
    run("INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF) VALUES (?, ?)", {code, label});
}

void StatementFixture::employee(const QString& matricule, const QVariant& nom, const QVariant& centre, bool blocked) {
    // PRENOM and REGIME are fixed, and blocked is stored as 1 or 0.
    run("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, REGIME, CENTRE_DE_FRAIS, BLOCK) VALUES (?, ?, 'Prénom', 'Normal', ?, ?)",
        {matricule, nom, centre, blocked ? 1 : 0});
}

void StatementFixture::nature(const QString& code, const QVariant& unit, bool real, bool reducesAllowance,
                              const QVariant& threshold) {
    // Going through float stores the single-precision value, so 0.1 is saved as about
    // 0.10000000149; a null threshold stays null.
    const QVariant single = threshold.isNull() ? QVariant() : QVariant(double(float(threshold.toDouble())));
    run("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, UNITE, EST_VRAI_ABSENCE, RETIRE_PANIER, SEUIL_PANIER) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {code, "Nature " + code, unit, real ? 1 : 0, reducesAllowance ? 1 : 0, single});
}

void StatementFixture::absence(const QString& matricule, const QString& date, const QVariant& code, const QVariant& amount,
                               const QVariant& id) {
    // Without an id of its own the row takes the counter's next one.
    if (id.isNull())
        run("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, ?, ?, ?)", {matricule, date, code, amount});
    else
        run("INSERT INTO ABSSENCES (ID, MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, ?, ?, ?, ?)",
            {id, matricule, date, code, amount});
}
