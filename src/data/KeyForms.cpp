/*
 * Groups the stored values of one text column into classes under the program's text comparison,
 * each class keeping the exact forms written. An equality look-up then becomes an IN list of those
 * forms. The constructor reads the distinct non-null values once, add keeps the map current with
 * later writes, and equals reads it; the static equals falls back to a COLLATE FRENCH_NOCASE
 * comparison when no KeyForms is given.
 */
#include "data/KeyForms.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "data/TableStore.h"

// Values equal under SqlValue::compareText share one map entry, so their forms gather in one list.
bool KeyForms::ProgramOrder::operator()(const QString& a, const QString& b) const { return SqlValue::compareText(a, b) < 0; }

KeyForms::KeyForms(Connection& c, const QString& table, const QString& column) : m_column(TableStore::quoteName(column)) {
    // One value of each group the column's own comparison makes.
    SqlQuery q(c, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL").arg(m_column, TableStore::quoteName(table)));
    while (q.next()) add(q.textValue(0));
}

// A null text is not kept and a form already listed is not repeated; the first form of a class
// becomes its map key.
void KeyForms::add(const QString& written) {
    if (written.isNull()) return;
    QStringList& forms = m_classes[written];
    if (!forms.contains(written)) forms << written;
}

// Example: name "k", text "dupont", stored forms "Dupont" and "DUPONT" give "col IN (:k0, :k1,
// :k2)" with k0 "dupont", k1 "Dupont", k2 "DUPONT". A form identical to text is skipped since :k0
// carries it; without a class the list is :k0 alone.
KeyCondition KeyForms::equals(const QString& name, const QString& text) const {
    KeyCondition c;
    c.sql = m_column + QStringLiteral(" IN (:") + name + u'0';
    c.params.insert(name + u'0', text);
    if (const auto it = m_classes.find(text); it != m_classes.end()) {
        int n = 1;
        for (const QString& form : it->second) {
            if (form == text) continue;
            const QString param = name + QString::number(n++);
            c.sql += QStringLiteral(", :") + param;
            c.params.insert(param, form);
        }
    }
    c.sql += u')';
    return c;
}

KeyCondition KeyForms::plainEquals(const QString& column, const QString& name, const QString& text) {
    return {QStringLiteral("%1 = :%2 COLLATE FRENCH_NOCASE").arg(TableStore::quoteName(column), name), {{name, text}}};
}

KeyCondition KeyForms::equals(const KeyForms* forms, const QString& column, const QString& name, const QString& text) {
    return forms ? forms->equals(name, text) : plainEquals(column, name, text);
}
