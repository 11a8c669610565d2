/*
 * Reads journal rows into JournalEntry values. fromQuery takes the twelve columns in the order
 * columnsSql lists them; read fetches one entry by ID, and laterChange fetches the next entry of
 * the same table and key. The AVANT and APRES JSON texts go through values, which gives their keys
 * the schema's spelling and converts each value with stored to the form the column holds, so
 * entries compare alike whichever engine wrote them.
 */
#include "journal/JournalEntry.h"
#include "data/Schema.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A value of the server's JSON (dates written 2026-03-18T00:00:00, yes/no as true/false)
// or the file's, as the column holds it.
QVariant stored(const Schema::Column* column, const QVariant& v) {
    // With no known column, or a null value, the value is returned as is, so an unknown key keeps
    // the JSON's own type.
    if (!column || !v.isValid() || v.isNull()) return v;
    switch (column->kind) {
    // A server date has a T between day and time. Putting a space there gives the form
    // parseDateTime reads, and dateTimeText writes it back as stored text.
    case Schema::Kind::DateTime: return SqlValue::dateTimeText(SqlValue::parseDateTime(v.toString().replace(u'T', u' ')));
    // JSON true becomes 1. A number such as 2 also becomes 1, and 0 stays 0.
    case Schema::Kind::Boolean: return QVariant(qlonglong(v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong() != 0));
    case Schema::Kind::Integer: case Schema::Kind::Counter: return QVariant(v.toLongLong());
    case Schema::Kind::Double: case Schema::Kind::Single: return QVariant(v.toDouble());
    default: return v.typeId() == QMetaType::QString ? v : QVariant(v.toString());
    }
}

QVariantMap values(const QString& table, const QVariant& json) {
    QVariantMap out;
    if (json.isNull() || json.toString().isEmpty()) return out;
    const Schema::Table* t = nullptr;
    for (const Schema::Table& candidate : Schema::tables())
        if (candidate.name.compare(table, Qt::CaseInsensitive) == 0) t = &candidate;
    const QVariantMap raw = QJsonDocument::fromJson(json.toString().toUtf8()).object().toVariantMap();
    for (auto it = raw.cbegin(); it != raw.cend(); ++it) {
        const Schema::Column* column = nullptr;
        if (t)
            for (const Schema::Column& c : t->columns)
                if (c.name.compare(it.key(), Qt::CaseInsensitive) == 0) column = &c;
        // A key such as nom that matches column NOM is stored under the column's spelling, so a
        // lookup by schema name finds it.
        out.insert(column ? column->name : it.key(), stored(column, it.value()));
    }
    return out;
}

// Indexes 0 to 11 follow the order of columnsSql, so reordering one needs the same change in the
// other.
JournalEntry fromQuery(SqlQuery& q) {
    JournalEntry e;
    e.id = q.intValue(0);
    e.at = SqlValue::toDateTime(q.value(1));
    e.person = q.textValue(2);
    e.desk = q.textValue(3);
    e.role = q.textValue(4);
    e.table = q.textValue(5);
    e.key = q.textValue(6);
    e.matricule = q.textValue(7);
    e.action = q.textValue(8);
    e.undone = q.intValue(9);
    e.before = values(e.table, q.value(10));
    e.after = values(e.table, q.value(11));
    return e;
}

} // namespace

QString JournalEntry::columnsSql() {
    return QStringLiteral("ID, DATE_HEURE, PERSONNE, POSTE, ROLE_SERVEUR, NOM_TABLE, CLE, MATRICULE, ACTION, ANNULE, AVANT, APRES");
}

std::optional<JournalEntry> JournalEntry::read(Connection& c, qint64 id) {
    SqlQuery q(c, QStringLiteral("SELECT %1 FROM JOURNAL WHERE ID = :Id").arg(columnsSql()));
    q.bind(QStringLiteral("Id"), qlonglong(id));
    if (!q.next()) return std::nullopt;
    return fromQuery(q);
}

std::optional<JournalEntry> JournalEntry::laterChange(Connection& c, const JournalEntry& entry) {
    // The record under its key after the change; a modification may have changed the key.
    SqlQuery q(c, QStringLiteral("SELECT %1 FROM JOURNAL WHERE NOM_TABLE = :Table AND CLE = CAST(:Key AS TEXT) AND ID > :Id ORDER BY ID LIMIT 1")
                      .arg(columnsSql()));
    q.bind(QStringLiteral("Table"), entry.table);
    q.bind(QStringLiteral("Key"), entry.key);
    // Only IDs above this entry's count, and they are ordered by ID with LIMIT 1, so this gives
    // the earliest later entry of the record, not the latest.
    q.bind(QStringLiteral("Id"), qlonglong(entry.id));
    if (!q.next()) return std::nullopt;
    return fromQuery(q);
}
