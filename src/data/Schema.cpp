#include "data/Schema.h"
#include "data/Connection.h"
#include "data/AppError.h"
#include "data/SchemaLayout.h"
#include "data/SqlQuery.h"
#include "data/SystemError.h"

namespace Schema {

namespace {
// Declared types name the Access types, so the datasets know each column's type;
// SQLite's affinity rules still store them as TEXT, REAL or INTEGER.
QString sqliteColumn(const Column& c) {
    const QString n = c.name;
    switch (c.kind) {
    case Kind::Key: return QStringLiteral("  [%1] TEXT COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length([%1]) <= 255)").arg(n);
    case Kind::Text: return QStringLiteral("  [%1] TEXT COLLATE NOCASE CHECK (length([%1]) <= 255)").arg(n);
    case Kind::DateTime: return QStringLiteral("  [%1] DATETIME").arg(n);
    case Kind::Integer: return QStringLiteral("  [%1] INTEGER").arg(n);
    case Kind::Boolean: return QStringLiteral("  [%1] BOOLEAN NOT NULL DEFAULT 0 CHECK ([%1] IN (0, 1))").arg(n);
    case Kind::Counter: return QStringLiteral("  [%1] INTEGER PRIMARY KEY AUTOINCREMENT").arg(n);
    case Kind::Double: return QStringLiteral("  [%1] DOUBLE").arg(n);
    case Kind::Single: return QStringLiteral("  [%1] FLOAT4").arg(n);
    case Kind::Memo: return QStringLiteral("  [%1] TEXT").arg(n);
    }
    return {};
}
Column key(const char* n) { return {QLatin1String(n), Kind::Key}; }
Column text(const char* n) { return {QLatin1String(n), Kind::Text}; }
Column date(const char* n) { return {QLatin1String(n), Kind::DateTime}; }
Column number(const char* n) { return {QLatin1String(n), Kind::Double}; }
Column whole(const char* n) { return {QLatin1String(n), Kind::Integer}; }
Column memo(const char* n) { return {QLatin1String(n), Kind::Memo}; }
}

const QList<Table>& tables() {
    static const QList<Table> all = {
        {"SALARIES", {key("MATRICULE"), text("NOM"), text("PRENOM"), text("NOM_A"), text("PRENOM_A"),
                      date("DATE_DE_NAISSANCE"), text("LIEU_DE_NAISSANCE"), text("LIEU_DE_NAISSANCE_A"),
                      text("SEXE"), text("ADRESSE"), text("ADRESSE_A"), text("VILLE"), text("VILLE_A"),
                      date("DATE_ENTREE"), date("DATE_SORTIE"), text("SIT_FAM"), text("REGIME"),
                      text("CENTRE_DE_FRAIS"), text("FONCTION"), {"NBR_ENF_SCOLARISE", Kind::Integer},
                      {"BLOCK", Kind::Boolean}, text("CATEGORIE"), text("GROUPE_SANGUIN"), text("TYPE_CONTRAT")}},
        {"ABSSENCES", {{"ID", Kind::Counter}, text("MATRICULE_SA"), date("DATE"), text("CODE_NA"), {"ABS", Kind::Double}}},
        {"NATURE_ABS", {key("CODE_NA"), text("LIBELLE_NA"), text("RUB_NA"), {"DUPLICATE", Kind::Boolean},
                        {"RETIRE_PANIER", Kind::Boolean}, {"SEUIL_PANIER", Kind::Single}, text("UNITE"),
                        {"EST_VRAI_ABSENCE", Kind::Boolean}}},
        {"CENTRE_DE_FRAIS", {key("CODE_CF"), text("LIBELLE_CF"), text("LIBELLE_CF_A")}},
        {"FONCTIONS", {key("CODE_FO"), text("LIBELLE_FO"), text("LIBELLE_FO_A")}},
        {"TYPES_CONTRATS", {key("CODE"), text("LIBELLE"), text("LIBELLE_A"), text("DESCRIPTION")}},
        {"MISSION_ORDERS", {key("N_MISSION"), text("MATRICULE_SA"), date("DATE_CREATION"), date("DATE_DB"),
                            date("DATE_FN"), text("LIEU_MISSION"), text("OBJET_MISSION"), text("MOYENS_DISPOSTION"),
                            date("HEURE_DB"), date("HEURE_FN")}},
        {"configuration", {{"ID", Kind::Counter}, {"HeuresMensuelles", Kind::Double}, {"HeuresAnnuelles", Kind::Double}}},
        // The public holidays: CODE_JF names the proposal a row came from, so that proposing a
        // year again never adds it twice (null for a holiday entered by hand).
        {"JOURS_FERIES", {{"ID", Kind::Counter}, date("DATE"), text("LIBELLE"), text("LIBELLE_A"), {"RELIGIEUX", Kind::Boolean},
                          {"CONFIRME", Kind::Boolean}, text("CODE_JF")}, 4},
        // Annual leave: the rights earned a month and the first month of the reference
        // period (the row whose ID is 1), the natures that count as leave, and each
        // employee's balance carried from before the program, at the start of a period.
        {"CONGES_PARAMETRES", {{"ID", Kind::Counter}, number("JOURS_PAR_MOIS"), whole("MOIS_DEBUT")}, 5},
        {"CONGES_NATURES", {key("CODE_NA")}, 5},
        {"CONGES_SOLDES", {key("MATRICULE_SA"), number("SOLDE_INITIAL"), whole("ANNEE_DEBUT")}, 5},
        // Every change made to the other tables: when (to the second), who (the person's
        // login, the desk's host name, the server's role), which row (its table, its key,
        // the employee it concerns), what (ajout, modification, suppression, restauration;
        // ANNULE the entry an undo undid) and the values before and after (as JSON objects
        // of the columns that changed and the key).
        {"JOURNAL", {{"ID", Kind::Counter}, date("DATE_HEURE"), text("PERSONNE"), text("POSTE"), text("ROLE_SERVEUR"),
                     text("NOM_TABLE"), text("CLE"), text("MATRICULE"), text("ACTION"), whole("ANNULE"), memo("AVANT"),
                     memo("APRES")}, 6},
    };
    return all;
}

QString declaredType(Kind kind) {
    switch (kind) {
    case Kind::Key: case Kind::Text: return QStringLiteral("TEXT");
    case Kind::DateTime: return QStringLiteral("DATETIME");
    case Kind::Integer: case Kind::Counter: return QStringLiteral("INTEGER");
    case Kind::Boolean: return QStringLiteral("BOOLEAN");
    case Kind::Double: return QStringLiteral("DOUBLE");
    case Kind::Single: return QStringLiteral("FLOAT4");
    case Kind::Memo: return QStringLiteral("TEXT");
    }
    return {};
}

QStringList tableNames() {
    QStringList names;
    for (const Table& t : tables()) names << t.name;
    return names;
}

QString employeeColumn(const QString& table) {
    if (table.compare(u"SALARIES", Qt::CaseInsensitive) == 0) return QStringLiteral("MATRICULE");
    for (const char* t : {"ABSSENCES", "MISSION_ORDERS", "CONGES_SOLDES"})
        if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return QStringLiteral("MATRICULE_SA");
    return {};
}

QString keyColumn(const Table& table) {
    for (const Column& c : table.columns)
        if (isKey(c.kind)) return c.name;
    return {};
}

const Table& table(const QString& name) {
    for (const Table& t : tables())
        if (t.name == name) return t;
    throw AppError(QStringLiteral("no such table: %1").arg(name));
}

QString createTableSql(const Table& t) {
    QStringList cols;
    for (const Column& c : t.columns) cols << sqliteColumn(c);
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS [%1] (\n%2\n);\n").arg(t.name, cols.join(QStringLiteral(",\n")));
    // The monthly statement reads one month's absences through a range on [DATE].
    if (t.name == u"ABSSENCES") sql += QStringLiteral("CREATE INDEX IF NOT EXISTS [ABSSENCES_DATE] ON [ABSSENCES] ([DATE]);\n");
    // A proposal stored once, even by two desks at the same moment.
    if (t.name == u"JOURS_FERIES")
        sql += QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS [JOURS_FERIES_CODE] ON [JOURS_FERIES] ([CODE_JF]);\n");
    // Newest first by ID; each filter, and a record's history, through an index ending with ID.
    if (t.name == QLatin1String(kJournal))
        sql += QStringLiteral("CREATE INDEX IF NOT EXISTS [JOURNAL_DATE] ON [JOURNAL] ([DATE_HEURE]);\n"
                              "CREATE INDEX IF NOT EXISTS [JOURNAL_TABLE] ON [JOURNAL] ([NOM_TABLE], [CLE], [ID]);\n"
                              "CREATE INDEX IF NOT EXISTS [JOURNAL_MATRICULE] ON [JOURNAL] ([MATRICULE], [ID]);\n"
                              "CREATE INDEX IF NOT EXISTS [JOURNAL_PERSONNE] ON [JOURNAL] ([PERSONNE], [ID]);\n");
    return sql;
}

QString createSql() {
    QString sql;
    for (const Table& t : tables()) sql += createTableSql(t);
    return sql;
}

QString rulesSql() {
    // Keys compare under their column's NOCASE; an absence does not count against itself.
    // The index on the employee and day finds what they look for.
    return QStringLiteral(R"SQL(
CREATE INDEX IF NOT EXISTS [ABSSENCES_MATRICULE] ON [ABSSENCES] ([MATRICULE_SA], [DATE]);
CREATE TRIGGER IF NOT EXISTS [ABSSENCES_ONE_A_DAY_INSERT] BEFORE INSERT ON [ABSSENCES]
WHEN EXISTS (SELECT 1 FROM [ABSSENCES] a WHERE a.[MATRICULE_SA] = NEW.[MATRICULE_SA] AND a.[DATE] = NEW.[DATE])
BEGIN SELECT RAISE(ABORT, 'ABSSENCES_ONE_A_DAY'); END;
CREATE TRIGGER IF NOT EXISTS [ABSSENCES_ONE_A_DAY_UPDATE] BEFORE UPDATE OF [MATRICULE_SA], [DATE] ON [ABSSENCES]
WHEN EXISTS (SELECT 1 FROM [ABSSENCES] a WHERE a.[MATRICULE_SA] = NEW.[MATRICULE_SA] AND a.[DATE] = NEW.[DATE]
             AND a.[ID] <> OLD.[ID])
BEGIN SELECT RAISE(ABORT, 'ABSSENCES_ONE_A_DAY'); END;
CREATE TRIGGER IF NOT EXISTS [ABSSENCES_NATURE_HELD_ONCE_INSERT] BEFORE INSERT ON [ABSSENCES]
WHEN EXISTS (SELECT 1 FROM [NATURE_ABS] n WHERE n.[CODE_NA] = NEW.[CODE_NA] AND n.[DUPLICATE] = 0)
 AND EXISTS (SELECT 1 FROM [ABSSENCES] a WHERE a.[MATRICULE_SA] = NEW.[MATRICULE_SA] AND a.[CODE_NA] = NEW.[CODE_NA])
BEGIN SELECT RAISE(ABORT, 'ABSSENCES_NATURE_HELD_ONCE'); END;
CREATE TRIGGER IF NOT EXISTS [ABSSENCES_NATURE_HELD_ONCE_UPDATE] BEFORE UPDATE OF [MATRICULE_SA], [CODE_NA] ON [ABSSENCES]
WHEN NOT (NEW.[MATRICULE_SA] IS OLD.[MATRICULE_SA] AND NEW.[CODE_NA] IS OLD.[CODE_NA])
 AND EXISTS (SELECT 1 FROM [NATURE_ABS] n WHERE n.[CODE_NA] = NEW.[CODE_NA] AND n.[DUPLICATE] = 0)
 AND EXISTS (SELECT 1 FROM [ABSSENCES] a WHERE a.[MATRICULE_SA] = NEW.[MATRICULE_SA] AND a.[CODE_NA] = NEW.[CODE_NA]
             AND a.[ID] <> OLD.[ID])
BEGIN SELECT RAISE(ABORT, 'ABSSENCES_NATURE_HELD_ONCE'); END;
)SQL");
}

QString dropRulesSql() {
    return QStringLiteral("DROP TRIGGER IF EXISTS [ABSSENCES_ONE_A_DAY_INSERT]; DROP TRIGGER IF EXISTS [ABSSENCES_ONE_A_DAY_UPDATE]; "
                          "DROP TRIGGER IF EXISTS [ABSSENCES_NATURE_HELD_ONCE_INSERT]; "
                          "DROP TRIGGER IF EXISTS [ABSSENCES_NATURE_HELD_ONCE_UPDATE];");
}

void create(Connection& c) {
    inTransaction(c, [&] {
        c.exec(createSql());
        c.exec(rulesSql());
        c.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaLayout::kVersion));
    });
}

namespace {
qint64 tableCount(Connection& c, const QStringList& tables = tableNames()) {
    QStringList marks;
    QVariantMap names;
    for (int i = 0; i < tables.size(); ++i) {
        marks << QStringLiteral(":t%1").arg(i);
        names.insert(QStringLiteral("t%1").arg(i), tables[i]);
    }
    return SqlQuery::scalar(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name COLLATE NOCASE IN (%1)")
                                   .arg(marks.join(u',')), names).toLongLong();
}
}

bool hasAnyTable(Connection& c) { return tableCount(c, tableNames()) > 0; }

bool hasAllTables(Connection& c) {
    const int layout = SqlQuery::scalar(c, QStringLiteral("PRAGMA user_version")).toInt();
    QStringList expected;
    for (const Table& t : tables())
        if (t.since <= layout) expected << t.name;
    return tableCount(c, expected) == expected.size();
}

} // namespace Schema
