/*
 * Installs TEMP triggers on a SQLite file connection that add one row to JOURNAL for each insert,
 * update and delete of every schema table except JOURNAL itself. Each trigger copies the person,
 * desk and undone entry from a one-row TEMP context table, and the time from the JOURNAL_NOW() SQL
 * function. install() registers that function, resets the context row and then creates the
 * triggers. setUndone() rewrites the context row's undone entry. Suspended drops the triggers
 * while it lives and rebuilds them from the columns the tables have when it ends.
 */
#include "data/FileJournal.h"
#include "data/AppError.h"
#include "data/Clock.h"
#include "data/Connection.h"
#include "data/FileEngine.h"
#include "data/JournalIdentity.h"
#include "data/Schema.h"
#include "data/SqlQuery.h"
#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace FileJournal {

namespace {

// The TEMP table whose single row every trigger reads through its FROM clause. With no row there,
// the trigger's INSERT … SELECT inserts nothing.
const char* const kContext = "tolve_journal_context";

// SQLITE_TRANSIENT makes SQLite copy the text, since `now` is destroyed when the function returns.
void journalNow(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

QString name(const QString& column) { return u'[' + column + u']'; }

// json_object('A', ROW.[A], ...) of every column.
QString wholeRow(const QList<FieldDef>& columns, const QString& row) {
    QStringList pairs;
    // For example, columns A and B with row NEW give json_object('A', NEW.[A], 'B', NEW.[B]).
    for (const FieldDef& c : columns) pairs << QStringLiteral("'%1', %2.%3").arg(c.name, row, name(c.name));
    return QStringLiteral("json_object(%1)").arg(pairs.join(QStringLiteral(", ")));
}

// The key and the columns whose value changed, to the letter (a change of letter case is
// one, though the column's collation ignores it).
QString changedColumns(const QList<FieldDef>& columns, const QString& row) {
    QStringList parts;
    for (const FieldDef& c : columns) {
        // The WHERE always compares OLD with NEW, whichever row is read, so AVANT and APRES list
        // the same columns. IS NOT counts a change between NULL and a value.
        const QString pick = QStringLiteral("SELECT '%1' AS k, %2.%3 AS v").arg(c.name, row, name(c.name));
        // The key column is never filtered, so it appears even when unchanged.
        parts << (c.isKey ? pick : pick + QStringLiteral(" WHERE OLD.%1 COLLATE BINARY IS NOT NEW.%1").arg(name(c.name)));
    }
    // For example, with key K and columns K, A and B where only A changed, this gives {"K": …,
    // "A": …}.
    return QStringLiteral("(SELECT json_group_object(k, v) FROM (%1))").arg(parts.join(QStringLiteral(" UNION ALL ")));
}

// For example, table CLIENT with UPDATE gives [JOURNAL_CLIENT_UPDATE]. installed() finds these
// triggers by the JOURNAL_ prefix.
QString triggerName(const QString& table, const char* event) { return QStringLiteral("[JOURNAL_%1_%2]").arg(table, QLatin1String(event)); }

// The triggers of one table, over the columns it has now (an older file may lack some).
QString triggersSql(const QString& table, const QList<FieldDef>& columns) {
    QString key;
    // When several columns are keys, the last one wins.
    for (const FieldDef& c : columns)
        if (c.isKey) key = name(c.name);
    QString employee = Schema::employeeColumn(table);
    // When the table lacks this column, MATRICULE is written as NULL.
    const bool hasEmployee = std::any_of(columns.begin(), columns.end(), [&](const FieldDef& c) { return c.name == employee; });
    // A table without a key column gets no triggers.
    if (key.isEmpty()) return {};
    QString sql;
    const auto entry = [&](const char* event, const char* action, const QString& row, const QString& before, const QString& after,
                           const QString& when) {
        QString trigger = QStringLiteral(
            "CREATE TEMP TRIGGER IF NOT EXISTS {trigger} AFTER {event} ON main.{table}{when} BEGIN "
            "INSERT INTO [JOURNAL] ([DATE_HEURE], [PERSONNE], [POSTE], [NOM_TABLE], [CLE], [MATRICULE], [ACTION], [ANNULE], "
            "[AVANT], [APRES]) SELECT JOURNAL_NOW(), personne, poste, '{name}', {row}.{key}, {employee}, '{action}', annule, "
            "{before}, {after} FROM {context}; END;\n");
        // Each part once, in turn: a part's own text is never read again for marks.
        const QList<QPair<QString, QString>> parts = {
            {QStringLiteral("{trigger}"), triggerName(table, event)}, {QStringLiteral("{event}"), QLatin1String(event)},
            {QStringLiteral("{table}"), name(table)}, {QStringLiteral("{when}"), when}, {QStringLiteral("{name}"), table},
            {QStringLiteral("{row}"), row}, {QStringLiteral("{key}"), key},
            {QStringLiteral("{employee}"), hasEmployee ? row + u'.' + name(employee) : QStringLiteral("NULL")},
            {QStringLiteral("{action}"), QLatin1String(action)}, {QStringLiteral("{context}"), QLatin1String(kContext)},
            {QStringLiteral("{before}"), before}, {QStringLiteral("{after}"), after}};
        for (const auto& [mark, text] : parts) trigger.replace(mark, text);
        sql += trigger;
    };
    QStringList same;
    // The UPDATE trigger fires only when some column differs to the letter. An update that writes
    // the same values back adds no entry.
    for (const FieldDef& c : columns) same << QStringLiteral("OLD.%1 COLLATE BINARY IS NEW.%1").arg(name(c.name));
    // An insert keys its entry by NEW, with AVANT NULL and the whole new row in APRES. A delete
    // keys by OLD and does the reverse.
    entry("INSERT", "ajout", QStringLiteral("NEW"), QStringLiteral("NULL"), wholeRow(columns, QStringLiteral("NEW")), QString());
    entry("UPDATE", "modification", QStringLiteral("NEW"), changedColumns(columns, QStringLiteral("OLD")),
          changedColumns(columns, QStringLiteral("NEW")), QStringLiteral(" WHEN NOT (%1)").arg(same.join(QStringLiteral(" AND "))));
    entry("DELETE", "suppression", QStringLiteral("OLD"), wholeRow(columns, QStringLiteral("OLD")), QStringLiteral("NULL"), QString());
    return sql;
}

void createTriggers(Connection& c) {
    QString sql;
    for (const Schema::Table& t : Schema::tables()) {
        // JOURNAL is skipped because the triggers write to it. Tables the file lacks are skipped
        // too, and describeTable supplies the columns the file has now.
        if (t.name == QLatin1String(Schema::kJournal) || !c.hasTable(t.name)) continue;
        sql += triggersSql(t.name, c.requireEngine().describeTable(t.name));
    }
    // Every table's triggers are created in one exec.
    c.exec(sql);
}

void dropTriggers(Connection& c) {
    QString sql;
    for (const Schema::Table& t : Schema::tables())
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            sql += QStringLiteral("DROP TRIGGER IF EXISTS temp.%1;").arg(triggerName(t.name, event));
    c.exec(sql);
}

bool installed(Connection& c) {
    return SqlQuery::scalar(c, QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' "
                                              "AND substr(name, 1, 8) = 'JOURNAL_'")).toInt() > 0;
}

} // namespace

void install(Connection& c) {
    FileEngine* file = FileEngine::of(c);
    // Other engines are not journaled.
    if (!file) return;
    // The function is registered before the triggers are created because every trigger calls it.
    if (sqlite3_create_function(file->handle(), "JOURNAL_NOW", 0, SQLITE_UTF8, nullptr, journalNow, nullptr, nullptr) != SQLITE_OK)
        throw AppError(QStringLiteral("Le journal des modifications n'a pas pu être préparé : %1")
                           .arg(QString::fromUtf8(sqlite3_errmsg(file->handle()))));
    // IF NOT EXISTS followed by DELETE leaves an empty context table, even when install runs
    // again. The triggers use IF NOT EXISTS too, so a second install keeps the ones already there.
    c.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (personne TEXT, poste TEXT, annule INTEGER); DELETE FROM %1;")
               .arg(QLatin1String(kContext)));
    // The undone entry is left NULL until setUndone sets it.
    SqlQuery who(c, QStringLiteral("INSERT INTO %1 (personne, poste) VALUES (:Person, :Desk)").arg(QLatin1String(kContext)));
    // Text columns of the journal hold 255 characters, as every text of the program.
    who.bind(QStringLiteral("Person"), JournalIdentity::person().left(255));
    who.bind(QStringLiteral("Desk"), JournalIdentity::desk().left(255));
    who.exec();
    createTriggers(c);
}

bool changesLayout(const QString& sql) {
    // A cheap text test comes before the regular expression.
    if (!sql.contains(QLatin1String("ALTER"), Qt::CaseInsensitive)) return false;
    // The word boundaries require ALTER and TABLE as whole words with whitespace between them.
    static const QRegularExpression alter(QStringLiteral("\\bALTER\\s+TABLE\\b"), QRegularExpression::CaseInsensitiveOption);
    return sql.contains(alter);
}

void setUndone(Connection& c, long long entry) {
    if (!FileEngine::of(c)) return;
    SqlQuery q(c, QStringLiteral("UPDATE %1 SET annule = :Entry").arg(QLatin1String(kContext)));
    // An entry of 0 or less stores NULL, which the triggers copy into ANNULE.
    q.bind(QStringLiteral("Entry"), entry > 0 ? QVariant(qlonglong(entry)) : QVariant());
    q.exec();
}

Suspended::Suspended(Connection& c) : m_conn(c) {
    // Drops the triggers only when they are installed, and records that in m_was so the destructor
    // knows to restore them.
    if (!FileEngine::of(c) || !installed(c)) return;
    dropTriggers(c);
    m_was = true;
}

Suspended::~Suspended() {
    if (!m_was) return;
    try {
        // The triggers are rebuilt over the columns present now, so columns added or renamed by an
        // ALTER TABLE are journaled. The AppError is caught because a destructor must not throw.
        createTriggers(m_conn);
    } catch (const AppError&) {
        // The connection is being closed: its triggers go with it.
    }
}

} // namespace FileJournal
