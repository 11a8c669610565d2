/*
 * Brings a database's layout up to kVersion, on the SQLite file and on the PostgreSQL server,
 * through a numbered list of steps that each carry a file action and a server action, either of
 * which may be null. upgradeFile runs, in one transaction, the file action of every step newer
 * than the file's user_version, then stamps kVersion. upgradeServer does the same against the
 * version kept in tolve.tolve_layout, then runs the server schema's collation, functions, rules,
 * journal and search indexes again before storing the version. serverProblem checks a server
 * before use and returns the first problem found as a French sentence, or an empty string.
 * declared() parses the program's own server SQL for the function and operator signatures that
 * these checks and the schema move rely on.
 */
#include "data/SchemaLayout.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "data/SystemError.h"
#include <QRegularExpression>

namespace SchemaLayout {

namespace {

// 1. The file's key indexes follow SQLite's own NOCASE (earlier builds ordered them by a
// collation of their own under that name).
void reindexFile(Connection& c) {
    // REINDEX with no argument rebuilds every index of the file; it runs inside upgradeFile's
    // transaction, so a failure leaves the file as it was, as the message says.
    try {
        c.exec(QStringLiteral("REINDEX"));
    } catch (const AppError& e) {
        // Two keys equal to SQLite but told apart by the earlier order: only a person can choose.
        throw AppError(QStringLiteral("Les index de la base de données %1 n'ont pas pu être reconstruits, elle n'a pas été modifiée. %2")
                           .arg(SystemError::quoted(c.database()), e.text()));
    }
}

// 2. The absence rules kept by the file itself; on the server, the program's own schema.
void fileRules(Connection& c) {
    // Same rollback as reindexFile; the triggers use IF NOT EXISTS, so a file that already holds
    // them keeps them unchanged.
    try {
        c.exec(Schema::rulesSql());
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("Les règles des absences n'ont pas pu être ajoutées à la base de données %1, elle n'a pas été "
                                      "modifiée. %2").arg(SystemError::quoted(c.database()), e.text()));
    }
}

// 3. The indexes the absence list's search reads through on the server.
void searchIndexes(ServerConnection& c) { c.exec(ServerSchema::searchIndexesSql()); }


// Doubles each embedded quote inside the identifier, e.g. my"tab becomes "my""tab".
QString quotedName(const QString& name) { return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"'; }

// The schema where an earlier build made the tables (public, or the role's own).
QString earlierSchema(ServerConnection& c) {
    // Picks the schema other than tolve that holds the most of the program's table names, ties
    // going to the first name in order; names are lowercased, as PostgreSQL stores unquoted ones,
    // and passed as one array literal. Callers treat an empty result as no such schema.
    return c.scalar(QStringLiteral("SELECT schemaname FROM pg_catalog.pg_tables WHERE schemaname <> 'tolve' "
                                   "AND tablename = ANY ($1::text[]) GROUP BY schemaname ORDER BY count(*) DESC, schemaname LIMIT 1"),
                    {QStringLiteral("{%1}").arg(Schema::tableNames().join(u',').toLower())})
        .toString();
}

// Declared here because moveIntoOwnSchema, just below, calls it before its definition.
QStringList functionNames();

// The server action of step 2: moves an earlier build's collation and tables into the tolve
// schema, then drops that build's trigger, operators and functions from the schema they came from.
// It runs inside upgradeServer's transaction.
void moveIntoOwnSchema(ServerConnection& c) {
    ServerSchema::ensureSchema(c);
    const QString from = earlierSchema(c);
    // Nothing moves once tolve holds any table, so a second run, or a database already in its own
    // schema, is left alone.
    if (from.isEmpty() || ServerSchema::tableCount(c) > 0) return;
    const QString source = quotedName(from);
    const QVariantList onlyThere{from};
    // The collation moves only when the source schema has it and tolve does not yet, so ALTER
    // COLLATION never meets a name already taken.
    if (c.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_collation l JOIN pg_catalog.pg_namespace n ON n.oid = l.collnamespace "
                                "WHERE l.collname = 'tolve_fr_ci' AND n.nspname = $1"), onlyThere).toInt() > 0
        && c.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_collation l JOIN pg_catalog.pg_namespace n ON n.oid = l.collnamespace "
                                   "WHERE l.collname = 'tolve_fr_ci' AND n.nspname = 'tolve'")).toInt() == 0)
        c.exec(QStringLiteral("ALTER COLLATION %1.tolve_fr_ci SET SCHEMA tolve").arg(source));
    // Only tables present in the source move; ALTER TABLE SET SCHEMA carries their indexes,
    // constraints and triggers with them, which is why the trigger is then dropped on
    // tolve.abssences.
    for (const QString& table : Schema::tableNames())
        if (c.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = $1 AND tablename = $2"),
                     {from, table.toLower()}).toInt() > 0)
            c.exec(QStringLiteral("ALTER TABLE %1.%2 SET SCHEMA tolve").arg(source, quotedName(table.toLower())));
    // The earlier functions and operators stay behind in a schema others may write: they
    // go, unless something of someone else's still uses them.
    c.exec(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\" ON tolve.abssences").arg(QLatin1String(ServerSchema::kNatureHeldOnce)));
    // The names to drop: those the program's SQL declares, plus tolve_nature_held_once, sent as
    // one array literal.
    QStringList names = functionNames();
    names << QStringLiteral("tolve_nature_held_once");
    const QString list = QStringLiteral("{%1}").arg(names.join(u','));
    QStringList drops;
    // Operators are listed before functions because an operator depends on its function: dropping
    // the function first would fail.
    for (const QVariantList& row : c.query(QStringLiteral("SELECT o.oid::regoperator::text FROM pg_catalog.pg_operator o "
                                                          "JOIN pg_catalog.pg_proc p ON p.oid = o.oprcode JOIN pg_catalog.pg_namespace n "
                                                          "ON n.oid = o.oprnamespace WHERE n.nspname = $1 AND p.proname = ANY ($2::text[])"),
                                           {from, list}).rows)
        drops << QStringLiteral("DROP OPERATOR ") + row.value(0).toString();
    for (const QVariantList& row : c.query(QStringLiteral("SELECT p.oid::regprocedure::text FROM pg_catalog.pg_proc p "
                                                          "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                                                          "WHERE n.nspname = $1 AND p.proname = ANY ($2::text[])"),
                                           {from, list}).rows)
        drops << QStringLiteral("DROP FUNCTION ") + row.value(0).toString();
    // Each drop gets its own savepoint: in PostgreSQL a failed statement aborts the whole
    // transaction, so rolling back to the savepoint keeps it going and leaves in place an object
    // that something else still depends on.
    for (const QString& drop : drops) {
        try {
            c.exec(QStringLiteral("SAVEPOINT tolve_drop; %1; RELEASE tolve_drop").arg(drop));
        } catch (const AppError&) {
            c.exec(QStringLiteral("ROLLBACK TO tolve_drop; RELEASE tolve_drop"));
        }
    }
}

// "CREATE OR REPLACE FUNCTION name(" ... and "CREATE OPERATOR tolve.op (LEFTARG = a, RIGHTARG = b" of the program's SQL.
struct Declared {
    // Signatures without a schema; arrayLiteral adds "tolve." before they are looked up.
    QStringList functions;   // "val(text)"
    QStringList operators;   // "~~(text,text)"
};

// Collects every CREATE OR REPLACE FUNCTION and every CREATE OPERATOR tolve. in the functions,
// rules and journal SQL, as the signatures to_regprocedure and to_regoperator read.
Declared declared() {
    Declared d;
    const QString sql = ServerSchema::functionsSql() + ServerSchema::rulesSql() + ServerSchema::journalSql();
    static const QRegularExpression function(QStringLiteral("CREATE OR REPLACE FUNCTION (\\w+)\\("));
    for (auto it = function.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The arguments up to the parenthesis that closes them (a type may hold one: timestamp(3)).
        qsizetype i = m.capturedEnd(), depth = 1, start = i;
        QStringList types;
        for (; i < sql.size() && depth > 0; ++i) {
            const QChar ch = sql[i];
            if (ch == u'(') ++depth;
            if (ch == u')') --depth;
            if ((ch == u',' && depth == 1) || depth == 0) {
                QString arg = sql.mid(start, i - start).trimmed();
                // VARIADIC is dropped, since a signature lists only the argument types; 9 is the
                // length of "VARIADIC ".
                if (arg.startsWith(QLatin1String("VARIADIC "))) arg = arg.mid(9);
                // The type is everything after the first space, so "b character varying" gives
                // "character varying"; a function with no arguments yields one empty piece, which
                // is skipped and gives f().
                if (!arg.isEmpty()) types << arg.section(u' ', 1);
                start = i + 1;
            }
        }
        const QString signature = m.captured(1) + u'(' + types.join(u',') + u')';
        // A function defined in more than one of the SQL texts is listed once.
        if (!d.functions.contains(signature)) d.functions << signature;
    }
    // The argument types may hold spaces, hence [\w ]+; e.g. an operator ~~ on two texts gives
    // ~~(text,text).
    static const QRegularExpression op(QStringLiteral("CREATE OPERATOR tolve\\.(\\S+) \\(LEFTARG = ([\\w ]+), RIGHTARG = ([\\w ]+),"));
    for (auto it = op.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        d.operators << QStringLiteral("%1(%2,%3)").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    return d;
}

// Distinct function names without arguments, in first-seen order; overloads collapse to one name.
QStringList functionNames() {
    QStringList names;
    for (const QString& f : declared().functions)
        if (const QString n = f.section(u'(', 0, 0); !names.contains(n)) names << n;
    return names;
}

// Quotes each element and escapes backslashes and quotes, since signatures hold commas and
// parentheses that would otherwise split the array; e.g. val(text) with prefix tolve. gives
// {"tolve.val(text)"}.
QString arrayLiteral(const QStringList& items, const QString& prefix) {
    QStringList quoted;
    for (const QString& s : items) quoted << u'"' + QString(prefix + s).replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\"")) + u'"';
    return u'{' + quoted.join(u',') + u'}';
}

// Returns the conninfo unchanged when it carries no password, and "..." when it cannot be parsed,
// so a message never shows a password.
QString withoutPassword(const QString& conninfo) {
    try {
        return ServerConnection::password(conninfo).isEmpty() ? conninfo : ServerConnection::withoutPassword(conninfo);
    } catch (const AppError&) {
        return QStringLiteral("...");
    }
}

// Every list reads a table and every save writes one: a role that may not gets one
// sentence saying what it lacks and how its owner grants it, rather than a box a list.
QString missingPrivileges(ServerConnection& c) {
    // One row per program table that exists in tolve, naming in French the privileges the current
    // role lacks there, in the order SELECT, INSERT, UPDATE, DELETE kept by WITH ORDINALITY;
    // tables that do not exist are skipped.
    const ServerConnection::Result r = c.query(QStringLiteral(
        "SELECT t, pg_catalog.string_agg(CASE p WHEN 'SELECT' THEN 'lecture' WHEN 'INSERT' THEN 'ajout' WHEN 'UPDATE' "
        "THEN 'modification' ELSE 'suppression' END, ', ' ORDER BY o) "
        "FROM unnest($1::text[]) t, unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', 'DELETE']) WITH ORDINALITY AS q(p, o) "
        "WHERE pg_catalog.to_regclass('tolve.' || t) IS NOT NULL AND NOT pg_catalog.has_table_privilege('tolve.' || t, p) "
        "GROUP BY t ORDER BY t"),
        {QStringLiteral("{%1}").arg(Schema::tableNames().join(u',').toLower())});
    // An empty string means the role holds them all; serverProblem returns it as its last check.
    if (r.rows.isEmpty()) return {};
    QStringList lacking;
    for (const QVariantList& row : r.rows) lacking << row.value(0).toString() + QStringLiteral(" : ") + row.value(1).toString();
    const QString role = c.scalar(QStringLiteral("SELECT current_user")).toString();
    return QStringLiteral("Le rôle « %1 » n'a pas tous les droits du programme sur la %2 (%3) : le propriétaire de la base "
                          "les lui accorde avec GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA tolve TO %4")
        .arg(role, c.describe(), lacking.join(QStringLiteral(" ; ")), quotedName(role));
}

// 4. The public holidays' table.
void fileHolidays(Connection& c) { c.exec(Schema::createTableSql(Schema::table(QStringLiteral("JOURS_FERIES")))); }

// A table a step adds: the roles the owner granted the absences (every clerk's desk
// writes them) get the same rights on it, so that no desk stops working after the upgrade.
void grantAsTheAbsences(ServerConnection& c, const QString& table) {
    // Each grantee other than the owner of tolve.abssences, with the privileges it holds there in
    // alphabetical order, grantee 0 written PUBLIC and names quoted by quote_ident. For example, a
    // role holding INSERT and SELECT there is granted INSERT, SELECT on the new table.
    const ServerConnection::Result r = c.query(QStringLiteral(
        "SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)) END, "
        "pg_catalog.string_agg(a.privilege_type, ', ' ORDER BY a.privilege_type) "
        "FROM pg_catalog.pg_class t, pg_catalog.aclexplode(t.relacl) a "
        "WHERE t.oid = 'tolve.abssences'::regclass AND a.grantee <> t.relowner GROUP BY a.grantee"));
    for (const QVariantList& row : r.rows)
        c.exec(QStringLiteral("GRANT %1 ON tolve.%2 TO %3").arg(row.value(1).toString(), quotedName(table.toLower()), row.value(0).toString()));
}

// Step 4 on the server; the collation is created first because the table's text columns use it.
void serverHolidays(ServerConnection& c) {
    // Its text columns compare under the program's collation, in the program's schema.
    ServerSchema::ensureSchema(c);
    c.exec(ServerSchema::collationSql() + ServerSchema::createTableSql(Schema::table(QStringLiteral("JOURS_FERIES"))));
    grantAsTheAbsences(c, QStringLiteral("JOURS_FERIES"));
}

// The tables a step adds, on each engine.
template <int Since>
void fileTablesSince(Connection& c) {
    // Creates the tables whose since equals the step number, all with IF NOT EXISTS; the template
    // gives each step a plain function to store.
    for (const Schema::Table& t : Schema::tables())
        if (t.since == Since) c.exec(Schema::createTableSql(t));
}

// The collation comes before the tables whose keys use it, and each new table gets the absences'
// grants.
template <int Since>
void serverTablesSince(ServerConnection& c) {
    // Their keys compare under the program's collation, in the program's schema.
    ServerSchema::ensureSchema(c);
    c.exec(ServerSchema::collationSql());
    for (const Schema::Table& t : Schema::tables())
        if (t.since == Since) {
            c.exec(ServerSchema::createTableSql(t));
            grantAsTheAbsences(c, t.name);
        }
}

} // namespace

// In increasing version; a null action means the step has nothing to do on that engine, such as
// step 1 on the server or step 3 on the file.
const std::vector<Step>& steps() {
    static const std::vector<Step> all = {
        {1, reindexFile, nullptr},
        {2, fileRules, moveIntoOwnSchema},
        {3, nullptr, searchIndexes},
        {4, fileHolidays, serverHolidays},
        // 5. The annual leave's settings.
        {5, fileTablesSince<5>, serverTablesSince<5>},
        // 6. The journal of changes (its triggers on the server come with the rules, below).
        {6, fileTablesSince<6>, serverTablesSince<6>},
    };
    return all;
}

// A file that was never stamped reads 0, SQLite's default user_version.
int fileVersion(Connection& c) { return SqlQuery::scalar(c, QStringLiteral("PRAGMA user_version")).toInt(); }

void upgradeFile(Connection& c) {
    const int found = fileVersion(c);
    // A file already at kVersion, or past it, is left untouched.
    if (found >= kVersion) return;
    // Each step says itself what it could not do.
    inTransaction(c, [&] {
        // Steps run in list order and in a single transaction, so a failing step leaves the file
        // at its earlier version.
        for (const Step& s : steps())
            if (s.version > found && s.file) s.file(c);
        c.exec(QStringLiteral("PRAGMA user_version = %1").arg(kVersion));
    });
}

// With tolve_layout present its highest version, or 1 when it is empty; without it, 1 when the
// program's tables exist in tolve or in another schema, and 0 when the server has none.
int serverVersion(ServerConnection& c) {
    if (c.scalar(QStringLiteral("SELECT pg_catalog.to_regclass('tolve.tolve_layout') IS NOT NULL")).toInt())
        return c.scalar(QStringLiteral("SELECT coalesce(max(version), 1) FROM tolve.tolve_layout")).toInt();
    return ServerSchema::tableCount(c) > 0 || !earlierSchema(c).isEmpty() ? 1 : 0;
}

void writeServerVersion(ServerConnection& c, int version) {
    // Keeps a single row, readable by PUBLIC so that any role can learn the layout for
    // serverProblem.
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tolve.tolve_layout (version integer NOT NULL); "
                          "GRANT SELECT ON tolve.tolve_layout TO PUBLIC; DELETE FROM tolve.tolve_layout; "
                          "INSERT INTO tolve.tolve_layout (version) VALUES (%1)").arg(version));
}

ServerUpgrade upgradeServer(const QString& conninfo) {
    // Opens a connection of its own and returns the version found before the upgrade with the
    // server's description.
    ServerConnection server(conninfo);
    const int found = upgradeServer(server);
    return {found, server.describe()};
}

int upgradeServer(ServerConnection& c) {
    int found = 0;
    inServerTransaction(c, [&] {
        // Read inside the transaction, so the steps chosen match the state they change.
        found = serverVersion(c);
        if (found == 0)
            throw AppError(QStringLiteral("La %1 n'a pas les tables du programme : créez-les avec « tolve-cli init --server » "
                                          "ou copiez-y une base avec « tolve-cli migrate ».").arg(c.describe()));
        for (const Step& s : steps())
            if (s.version > found && s.server) s.server(c);
        // The schema's objects are created again whatever steps ran, so a server already at
        // kVersion still gets back any that are missing.
        ServerSchema::ensureSchema(c);
        // The search's indexes too: one added since a database reached its layout is made here.
        c.exec(ServerSchema::collationSql() + ServerSchema::functionsSql() + ServerSchema::rulesSql() +
               ServerSchema::journalSql() + ServerSchema::searchIndexesSql());
        // A server at a newer layout keeps its own number.
        writeServerVersion(c, std::max(found, kVersion));
    });
    return found;
}

QStringList missingServerObjects(ServerConnection& c) {
    const Declared d = declared();
    // to_regprocedure and to_regoperator return null rather than raising for an unknown signature;
    // substr(s, 7) strips the six characters of "tolve.".
    const ServerConnection::Result r = c.query(
        QStringLiteral("SELECT substr(s, 7) FROM unnest($1::text[]) s WHERE pg_catalog.to_regprocedure(s) IS NULL "
                       "UNION ALL SELECT substr(s, 7) FROM unnest($2::text[]) s WHERE pg_catalog.to_regoperator(s) IS NULL"),
        {arrayLiteral(d.functions, QStringLiteral("tolve.")), arrayLiteral(d.operators, QStringLiteral("tolve."))});
    QStringList missing;
    for (const QVariantList& row : r.rows) missing << row.value(0).toString();
    return missing;
}

// The checks run in order and the first problem found is returned; 0 means the server has no
// program tables, which this check leaves to its caller.
QString serverProblem(ServerConnection& c, const QString& conninfo) {
    const int found = serverVersion(c);
    if (found == 0) return {};
    const QString repair = QStringLiteral("tolve-cli upgrade --server \"%1\"").arg(withoutPassword(conninfo));
    if (found < kVersion)
        return QStringLiteral("La %1 a été faite par une version antérieure de TOLVE (format %2, ce programme attend le format %3) : "
                              "son propriétaire la met à jour, sans toucher aux données, avec la commande %4")
            .arg(c.describe()).arg(found).arg(kVersion).arg(repair);
    // Roles other than the schema's owner that may create objects in tolve.
    const QString writers = c.scalar(QStringLiteral(
        "SELECT pg_catalog.string_agg(CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(a.grantee) END, ', ') "
        "FROM pg_catalog.pg_namespace n, pg_catalog.aclexplode(n.nspacl) a "
        "WHERE n.nspname = 'tolve' AND a.privilege_type = 'CREATE' AND a.grantee <> n.nspowner")).toString();
    if (!writers.isEmpty())
        return QStringLiteral("Le schéma tolve de la %1 peut être modifié par d'autres rôles que son propriétaire (%2) : le programme "
                              "ne s'en sert pas tant que ce droit ne leur est pas retiré (REVOKE CREATE ON SCHEMA tolve FROM %2).")
            .arg(c.describe(), writers);
    const QStringList missing = missingServerObjects(c);
    if (!missing.isEmpty())
        return QStringLiteral("Il manque à la %1 des fonctions du programme (%2) : son propriétaire les recrée, sans toucher aux "
                              "données, avec la commande %3")
            .arg(c.describe(), missing.join(QStringLiteral(", ")), repair);
    return missingPrivileges(c);
}

} // namespace SchemaLayout
