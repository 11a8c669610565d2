/*
 * Posts rows of one table to the database by its key and reads each written row back, so the
 * caller gets it as stored. Insert leaves null columns to the table's defaults and finds the new
 * row by what the engine reports. Update writes only the changed columns, inside one transaction,
 * after locking the stored row and comparing it with the row as read; remove deletes by key. A Row
 * is a vector parallel to the field list: index i always belongs to fields[i]. Refusal messages
 * name the row through a per-table French pattern, with gender agreement.
 */
#include "data/TableStore.h"
#include "data/Connection.h"
#include "data/AppError.h"
#include "data/Schema.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "data/Regional.h"

TableStore::TableStore(Connection* c, const QString& table) : m_conn(c), m_table(table) {}

// Names are bracket-quoted with any closing bracket doubled, so "a]b" becomes "[a]]b]" and cannot
// end the quoted name early.
QString TableStore::quoteName(const QString& name) {
    if (!name.contains(u']')) return u'[' + name + u']';
    QString n = name;
    n.replace(QLatin1Char(']'), QLatin1String("]]"));
    return u'[' + n + u']';
}

QList<FieldDef> TableStore::describe() const { return m_conn->requireEngine().describeTable(m_table); }

// The first column marked as key is used. A table without one throws, which stops insert, update
// and remove before they write anything.
int TableStore::keyColumn(const QList<FieldDef>& fields) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].isKey) return i;
    throw AppError(QStringLiteral("La table %1 n'a pas de clé").arg(m_table));
}

// Only the first matching row is read. Args are bound to positions 1, 2, ... in the order of the ?
// marks in where, and a write that leaves nothing to find throws AppError.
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

// An invalid QVariant, with no value at all, counts as null just like a typed null.
static bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

Row TableStore::insert(const QList<FieldDef>& fields, const Row& values) const {
    // Null columns are left out so that the table's defaults and counters apply.
    QStringList cols, marks;
    QVariantList args;
    // Columns and values are gathered in step. For example, values {null, "X", 3} over fields A,
    // B, C give "([B],[C]) VALUES (?,?)" with args "X" and 3.
    for (int i = 0; i < fields.size(); ++i) {
        if (isNull(values[size_t(i)])) continue;
        cols << quoteName(fields[i].name);
        marks << QStringLiteral("?");
        args << values[size_t(i)];
    }
    // With every value null there is no column to name, so DEFAULT VALUES replaces an empty column
    // list.
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(m_table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteName(m_table), cols.join(u','), marks.join(u','));
    // The row is read back by what the engine says finds it (the file's row number, the key a server gave).
    const int key = keyColumn(fields);
    // The engine returns a where clause with one ? and the value to bind there. Reread uses them
    // to fetch the new row, including the defaults and counters the table filled in.
    const Engine::Inserted written = m_conn->requireEngine().insert(sql, args, quoteName(fields[key].name));
    return reread(fields, written.where, {written.value});
}

namespace {
// Values equal as stored: a date whatever its written form, a number whatever its type,
// a text to the letter (a change of letter case is a change).
bool sameStored(const QVariant& a, const QVariant& b, FieldType type) {
    // Two nulls are equal; a null and a value never are.
    if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);
    switch (type) {
    case FieldType::DateTime: return SqlValue::toDateTime(a) == SqlValue::toDateTime(b);
    case FieldType::Integer: case FieldType::AutoInc: case FieldType::Float: case FieldType::Single:
    case FieldType::Boolean:
        // Numbers compare by double value, so an Integer 5 read as an int and 5.0 read as a double
        // are the same. If either side is not numeric, the string comparison below decides.
        if (SqlValue::isNumeric(a) && SqlValue::isNumeric(b)) return a.toDouble() == b.toDouble();
        break;
    default: break;
    }
    // Texts, and anything not settled above, compare by their string form to the letter, so "abc"
    // and "ABC" differ.
    return a.toString() == b.toString();
}
}

namespace {
// How a message names a row: by what the clerk knows it by (the employee and day of an
// absence, a code, a mission's number), never by a counter.
struct RowNaming {
    const char* table;
    const char* pattern;   // columns between braces
    bool feminine;
};
// Table names match without regard to case. A table not listed here is named by its key instead.
constexpr RowNaming kNamings[] = {
    {"ABSSENCES", "l'absence de « {MATRICULE_SA} » du {DATE}", true},
    {"SALARIES", "le salarié « {MATRICULE} »", false},
    {"NATURE_ABS", "la nature d'absence « {CODE_NA} »", true},
    {"CENTRE_DE_FRAIS", "le centre de frais « {CODE_CF} »", false},
    {"FONCTIONS", "la fonction « {CODE_FO} »", true},
    {"TYPES_CONTRATS", "le type de contrat « {CODE} »", false},
    {"MISSION_ORDERS", "l'ordre de mission n° {N_MISSION}", false},
    {"configuration", "la configuration des heures de travail", true},
};

// Each {COLUMN} mark in the pattern is replaced by that field's value, with a DateTime field
// written as a short date; a mark whose column is not in fields stays as written. The feminine
// flag is always set, and it is false for the fallback forms.
QString named(const QString& table, const QList<FieldDef>& fields, const Row& row, bool* feminine) {
    for (const RowNaming& n : kNamings) {
        if (table.compare(QLatin1String(n.table), Qt::CaseInsensitive) != 0) continue;
        *feminine = n.feminine;
        QString text = QString::fromUtf8(n.pattern);
        for (int i = 0; i < fields.size(); ++i) {
            const QString mark = u'{' + fields[i].name + u'}';
            if (!text.contains(mark)) continue;
            const QVariant& v = row[size_t(i)];
            text.replace(mark, fields[i].type == FieldType::DateTime ? Regional::shortDate(SqlValue::toDateTime(v).date()) : v.toString());
        }
        return text;
    }
    *feminine = false;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].isKey) return QStringLiteral("l'enregistrement « %1 »").arg(row[size_t(i)].toString());
    return QStringLiteral("l'enregistrement");
}

// Only the first character is uppercased, so "l'absence ..." gives "L'absence ...".
QString capitalised(QString s) {
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}
}

// The feminine flag picks every agreeing word. For SALARIES the message reads "Le salarié « 7 » a
// été modifié par un autre poste depuis qu'il a été lu ...".
QString TableStore::changedMeanwhile(const QList<FieldDef>& fields, const Row& row) const {
    bool f = false;
    const QString name = named(m_table, fields, row, &f);
    return QStringLiteral("%1 a été %2 par un autre poste depuis qu'%3 a été %4 : vos modifications n'ont pas été enregistrées. "
                          "%5 est %6 %7 qu'%3 est maintenant.")
        .arg(capitalised(name), f ? QStringLiteral("modifiée") : QStringLiteral("modifié"), f ? QStringLiteral("elle") : QStringLiteral("il"),
             f ? QStringLiteral("lue") : QStringLiteral("lu"), f ? QStringLiteral("Elle") : QStringLiteral("Il"),
             f ? QStringLiteral("affichée") : QStringLiteral("affiché"), f ? QStringLiteral("telle") : QStringLiteral("tel"));
}

QString TableStore::deletedMeanwhile(const QList<FieldDef>& fields, const Row& row) const {
    bool f = false;
    const QString name = named(m_table, fields, row, &f);
    return QStringLiteral("%1 a été %2 entre-temps par un autre poste : vos modifications n'ont pas été enregistrées.")
        .arg(capitalised(name), f ? QStringLiteral("supprimée") : QStringLiteral("supprimé"));
}

// The engine's rowLockClause is appended right after the key test, so whatever it adds ends the
// SELECT. A key that matches nothing gives nullopt rather than throwing.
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
        // A column is skipped when both sides are null, or when both hold equal values of the same
        // type. A change of type alone, e.g. int 5 to string "5", is written.
        if (isNull(a) == isNull(b) && (isNull(a) || (a == b && a.typeId() == b.typeId()))) continue;
        sets << quoteName(fields[i].name) + QStringLiteral(" = ?");
        args << b;
    }
    // With nothing changed, no transaction is opened and the stored row is simply read back.
    if (!sets.isEmpty()) {
        atomically(*m_conn, [&] {
            // The stored row is fetched by the key value as it was read, inside the same
            // atomically transaction as the write, so the check and the UPDATE concern one state
            // of the row.
            const std::optional<Row> now = lockedRow(fields, key, before[size_t(key)]);
            if (!now) throw AppError(deletedMeanwhile(fields, before));
            // Every column is compared, not only the changed ones. The first difference throws
            // StaleRowError carrying the current row, before anything is written.
            for (int i = 0; i < fields.size(); ++i)
                if (!sameStored((*now)[size_t(i)], before[size_t(i)], fields[i].type))
                    throw StaleRowError(changedMeanwhile(fields, before), *now);
            SqlQuery q(*m_conn, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                    .arg(quoteName(m_table), sets.join(u','), quoteName(fields[key].name)));
            for (int i = 0; i < args.size(); ++i) q.bind(i + 1, args[i]);
            // The key test binds the key from before, after all the SET values, so a changed key
            // is written and the row is still found by its old key.
            q.bind(int(args.size()) + 1, before[size_t(key)]);
            q.exec();
        });
    }
    // The row is reread by the key as it is in after, which is where the row now is if the key
    // itself was changed.
    return reread(fields, quoteName(fields[key].name) + QStringLiteral(" = ?"), {after[size_t(key)]});
}

void TableStore::remove(const QList<FieldDef>& fields, const Row& row) const {
    const int key = keyColumn(fields);
    // Only the row's key value is used; the other columns are not compared with what is stored.
    SqlQuery q(*m_conn, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteName(m_table), quoteName(fields[key].name)));
    q.bind(1, row[size_t(key)]);
    q.exec();
}
