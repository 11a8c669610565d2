#include "data/Schema.h"
#include "data/Connection.h"
#include "data/AppError.h"
#include "data/SqlQuery.h"
#include "data/SystemError.h"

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
    inTransaction(c, [&] {
        c.exec(createSql());
        c.exec(QStringLiteral("PRAGMA user_version = %1").arg(kFormatVersion));
    });
}

namespace {
qint64 tableCount(Connection& c) {
    QStringList marks;
    QVariantMap names;
    const QStringList tables = tableNames();
    for (int i = 0; i < tables.size(); ++i) {
        marks << QStringLiteral(":t%1").arg(i);
        names.insert(QStringLiteral("t%1").arg(i), tables[i]);
    }
    return SqlQuery::scalar(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name COLLATE NOCASE IN (%1)")
                                   .arg(marks.join(u',')), names).toLongLong();
}
}

bool hasAnyTable(Connection& c) { return tableCount(c) > 0; }

void upgrade(Connection& c) {
    if (SqlQuery::scalar(c, QStringLiteral("PRAGMA user_version")).toInt() >= kFormatVersion) return;
    try {
        inTransaction(c, [&] {
            c.exec(QStringLiteral("REINDEX"));
            c.exec(QStringLiteral("PRAGMA user_version = %1").arg(kFormatVersion));
        });
    } catch (const AppError& e) {
        // Two keys equal to SQLite but told apart by the earlier order: only a person can choose.
        throw AppError(QStringLiteral("Les index de la base de données %1 n'ont pas pu être reconstruits, elle n'a pas été modifiée. %2")
                           .arg(SystemError::quoted(c.database()), e.text()));
    }
}

bool hasAllTables(Connection& c) { return tableCount(c) == tableNames().size(); }

} // namespace Schema
