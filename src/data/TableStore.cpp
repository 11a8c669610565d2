#include "data/TableStore.h"
#include "data/Connection.h"
#include "data/AppError.h"
#include "data/Schema.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"

TableStore::TableStore(Connection* c, const QString& table) : m_conn(c), m_table(table) {}

QString TableStore::quoteName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

QList<FieldDef> TableStore::describe() const { return m_conn->requireEngine().describeTable(m_table); }

int TableStore::keyColumn(const QList<FieldDef>& fields) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].isKey) return i;
    throw AppError(QStringLiteral("La table %1 n'a pas de clé").arg(m_table));
}

Row TableStore::reread(const QList<FieldDef>& fields, const QString& where, const QVariantList& args) const {
    QStringList cols;
    for (const FieldDef& f : fields) cols << quoteName(f.name);
    SqlQuery q(*m_conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(u','), quoteName(m_table), where));
    for (int i = 0; i < args.size(); ++i) q.bind(i + 1, args[i]);
    if (!q.next()) throw AppError(QStringLiteral("Enregistrement introuvable dans %1 après écriture").arg(m_table));
    Row r(static_cast<size_t>(fields.size()));
    for (int i = 0; i < fields.size(); ++i) r[size_t(i)] = q.value(i);
    return r;
}

static bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

Row TableStore::insert(const QList<FieldDef>& fields, const Row& values) const {
    // Null columns are left out so that the table's defaults and counters apply.
    QStringList cols, marks;
    QVariantList args;
    for (int i = 0; i < fields.size(); ++i) {
        if (isNull(values[size_t(i)])) continue;
        cols << quoteName(fields[i].name);
        marks << QStringLiteral("?");
        args << values[size_t(i)];
    }
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(m_table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteName(m_table), cols.join(u','), marks.join(u','));
    // The row is read back by what the engine says finds it (the file's row number, the key a server gave).
    const int key = keyColumn(fields);
    const Engine::Inserted written = m_conn->requireEngine().insert(sql, args, quoteName(fields[key].name));
    return reread(fields, written.where, {written.value});
}

namespace {
// Values equal as stored: a date whatever its written form, a number whatever its type,
// a text to the letter (a change of letter case is a change).
bool sameStored(const QVariant& a, const QVariant& b, FieldType type) {
    if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);
    switch (type) {
    case FieldType::DateTime: return SqlValue::toDateTime(a) == SqlValue::toDateTime(b);
    case FieldType::Integer: case FieldType::AutoInc: case FieldType::Float: case FieldType::Single:
    case FieldType::Boolean:
        if (SqlValue::isNumeric(a) && SqlValue::isNumeric(b)) return a.toDouble() == b.toDouble();
        break;
    default: break;
    }
    return a.toString() == b.toString();
}
}

std::optional<Row> TableStore::lockedRow(const QList<FieldDef>& fields, int key, const QVariant& keyValue) const {
    QStringList cols;
    for (const FieldDef& f : fields) cols << quoteName(f.name);
    // Held until the transaction ends.
    SqlQuery q(*m_conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                            .arg(cols.join(u','), quoteName(m_table), quoteName(fields[key].name),
                                 m_conn->requireEngine().rowLockClause()));
    q.bind(1, keyValue);
    if (!q.next()) return std::nullopt;
    Row r(static_cast<size_t>(fields.size()));
    for (int i = 0; i < fields.size(); ++i) r[size_t(i)] = q.value(i);
    return r;
}

Row TableStore::update(const QList<FieldDef>& fields, const Row& before, const Row& after) const {
    const int key = keyColumn(fields);
    QStringList sets;
    QVariantList args;
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant& a = before[size_t(i)];
        const QVariant& b = after[size_t(i)];
        if (isNull(a) == isNull(b) && (isNull(a) || (a == b && a.typeId() == b.typeId()))) continue;
        sets << quoteName(fields[i].name) + QStringLiteral(" = ?");
        args << b;
    }
    if (!sets.isEmpty()) {
        atomically(*m_conn, [&] {
            const std::optional<Row> now = lockedRow(fields, key, before[size_t(key)]);
            if (!now)
                throw AppError(QStringLiteral("L'enregistrement a été supprimé entre-temps (%1)").arg(before[size_t(key)].toString()));
            for (int i = 0; i < fields.size(); ++i)
                if (!sameStored((*now)[size_t(i)], before[size_t(i)], fields[i].type))
                    throw StaleRowError(QStringLiteral("L'enregistrement « %1 » a été modifié par un autre poste depuis qu'il a été lu : "
                                                       "vos modifications n'ont pas été enregistrées. Il est affiché tel qu'il est maintenant.")
                                            .arg(before[size_t(key)].toString()),
                                        *now);
            SqlQuery q(*m_conn, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                    .arg(quoteName(m_table), sets.join(u','), quoteName(fields[key].name)));
            for (int i = 0; i < args.size(); ++i) q.bind(i + 1, args[i]);
            q.bind(int(args.size()) + 1, before[size_t(key)]);
            q.exec();
        });
    }
    return reread(fields, quoteName(fields[key].name) + QStringLiteral(" = ?"), {after[size_t(key)]});
}

void TableStore::remove(const QList<FieldDef>& fields, const Row& row) const {
    const int key = keyColumn(fields);
    SqlQuery q(*m_conn, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteName(m_table), quoteName(fields[key].name)));
    q.bind(1, row[size_t(key)]);
    q.exec();
}
