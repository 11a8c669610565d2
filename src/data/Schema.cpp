#include "data/Schema.h"
#include "data/Connection.h"
#include "data/SqlQuery.h"

namespace Schema {

namespace {
// Declared types name the Access types, so the datasets know each column's type;
// SQLite's affinity rules still store them as TEXT, REAL or INTEGER.
QString text(const char* name) {
    return QStringLiteral("  [%1] TEXT COLLATE NOCASE CHECK (length([%1]) <= 255)").arg(QLatin1String(name));
}
QString key(const char* name) {
    return QStringLiteral("  [%1] TEXT COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length([%1]) <= 255)").arg(QLatin1String(name));
}
QString col(const char* name, const char* type) { return QStringLiteral("  [%1] %2").arg(QLatin1String(name), QLatin1String(type)); }
QString boolean(const char* name) { return col(name, "BOOLEAN NOT NULL DEFAULT 0 CHECK ([" + QByteArray(name) + "] IN (0, 1))"); }
QString counter(const char* name) { return col(name, "INTEGER PRIMARY KEY AUTOINCREMENT"); }
QString table(const char* name, const QStringList& cols) {
    return QStringLiteral("CREATE TABLE [%1] (\n%2\n);\n").arg(QLatin1String(name), cols.join(QStringLiteral(",\n")));
}
}

QStringList tableNames() {
    return {"SALARIES", "ABSSENCES", "NATURE_ABS", "CENTRE_DE_FRAIS", "FONCTIONS",
            "TYPES_CONTRATS", "MISSION_ORDERS", "configuration"};
}

QString createSql() {
    QString sql;
    sql += table("SALARIES", {key("MATRICULE"), text("NOM"), text("PRENOM"), text("NOM_A"), text("PRENOM_A"),
                              col("DATE_DE_NAISSANCE", "DATETIME"), text("LIEU_DE_NAISSANCE"),
                              text("LIEU_DE_NAISSANCE_A"), text("SEXE"), text("ADRESSE"), text("ADRESSE_A"),
                              text("VILLE"), text("VILLE_A"), col("DATE_ENTREE", "DATETIME"),
                              col("DATE_SORTIE", "DATETIME"), text("SIT_FAM"), text("REGIME"),
                              text("CENTRE_DE_FRAIS"), text("FONCTION"), col("NBR_ENF_SCOLARISE", "INTEGER"),
                              boolean("BLOCK"), text("CATEGORIE"), text("GROUPE_SANGUIN"), text("TYPE_CONTRAT")});
    sql += table("ABSSENCES", {counter("ID"), text("MATRICULE_SA"), col("DATE", "DATETIME"), text("CODE_NA"),
                               col("ABS", "DOUBLE")});
    // The monthly statement reads one month's absences through a range on [DATE].
    sql += QStringLiteral("CREATE INDEX [ABSSENCES_DATE] ON [ABSSENCES] ([DATE]);\n");
    sql += table("NATURE_ABS", {key("CODE_NA"), text("LIBELLE_NA"), text("RUB_NA"), boolean("DUPLICATE"),
                                boolean("RETIRE_PANIER"), col("SEUIL_PANIER", "FLOAT4"), text("UNITE"),
                                boolean("EST_VRAI_ABSENCE")});
    sql += table("CENTRE_DE_FRAIS", {key("CODE_CF"), text("LIBELLE_CF"), text("LIBELLE_CF_A")});
    sql += table("FONCTIONS", {key("CODE_FO"), text("LIBELLE_FO"), text("LIBELLE_FO_A")});
    sql += table("TYPES_CONTRATS", {key("CODE"), text("LIBELLE"), text("LIBELLE_A"), text("DESCRIPTION")});
    sql += table("MISSION_ORDERS", {key("N_MISSION"), text("MATRICULE_SA"), col("DATE_CREATION", "DATETIME"),
                                    col("DATE_DB", "DATETIME"), col("DATE_FN", "DATETIME"), text("LIEU_MISSION"),
                                    text("OBJET_MISSION"), text("MOYENS_DISPOSTION"), col("HEURE_DB", "DATETIME"),
                                    col("HEURE_FN", "DATETIME")});
    sql += table("configuration", {counter("ID"), col("HeuresMensuelles", "DOUBLE"), col("HeuresAnnuelles", "DOUBLE")});
    return sql;
}

void create(Connection& c) {
    inTransaction(c, [&] { c.exec(createSql()); });
}

bool hasAllTables(Connection& c) {
    for (const QString& t : tableNames()) {
        QVariant n = SqlQuery::scalar(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :n COLLATE NOCASE"),
                                      {{QStringLiteral("n"), t}});
        if (n.toLongLong() == 0) return false;
    }
    return true;
}

} // namespace Schema
