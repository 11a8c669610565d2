/*
 * Undoes one journal entry. plan reads the entry and maps its action to a Kind: modification gives
 * PutBack, ajout gives Delete, suppression gives Recreate, and any other action is refused. plan
 * also checks that the record still stands as the entry left it. apply repeats that check inside a
 * transaction and marks the journal with the entry being undone. It then builds the wanted row
 * from the entry's before-values, runs the absence and deletion rules, and writes through
 * TableStore. Errors from the database's own rules are reworded into the clerk's terms.
 */
#include "journal/JournalUndo.h"
#include "absences/AbsenceRules.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseRules.h"
#include "data/Journal.h"
#include "data/Schema.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "journal/JournalText.h"
#include "reference/CodeTableStore.h"
#include <optional>

namespace {

const Schema::Table& tableOf(const JournalEntry& e) {
    for (const Schema::Table& t : Schema::tables())
        if (t.name.compare(e.table, Qt::CaseInsensitive) == 0 && t.name != QLatin1String(Schema::kJournal)) return t;
    throw AppError(QStringLiteral("Cette entrée du journal (%1) ne peut pas être annulée.").arg(JournalText::action(e)));
}

int keyIndex(const QList<FieldDef>& fields) {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].isKey) return i;
    return -1;
}

// The record as it is now, found by the key the entry names.
std::optional<Row> currentRow(Connection& c, const QString& table, const QList<FieldDef>& fields, const QString& key) {
    const int k = keyIndex(fields);
    QStringList cols;
    for (const FieldDef& f : fields) cols << TableStore::quoteName(f.name);
    // An integer or counter key is bound as a number and any other key is cast as text, so the
    // comparison matches the column's type: key 42 binds the number 42, while key ABC binds the
    // text ABC.
    const bool whole = fields[k].type == FieldType::AutoInc || fields[k].type == FieldType::Integer;
    SqlQuery q(c, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                      .arg(cols.join(u','), TableStore::quoteName(table), TableStore::quoteName(fields[k].name),
                           whole ? QStringLiteral(":RecordKey") : QStringLiteral("CAST(:RecordKey AS TEXT)")));
    q.bind(QStringLiteral("RecordKey"), whole ? QVariant(key.toLongLong()) : QVariant(key));
    if (!q.next()) return std::nullopt;
    // The values follow the order of fields, which is how holds and valueIn index them.
    Row r(size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) r[size_t(i)] = q.value(i);
    return r;
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Equal as stored: a date whatever its written form, a number whatever its type, a text
// to the letter.
bool sameValue(const QVariant& a, const QVariant& b, FieldType type) {
    // Two nulls are equal, but a null and a value never are.
    if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);
    switch (type) {
    // Dates are compared as parsed values, so two written forms of the same moment match.
    case FieldType::DateTime: return SqlValue::toDateTime(a) == SqlValue::toDateTime(b);
    case FieldType::Integer: case FieldType::AutoInc: case FieldType::Float: case FieldType::Single: case FieldType::Boolean:
        // Numbers and yes/no are compared as doubles, so the text 3 and the integer 3 agree.
        return a.toDouble() == b.toDouble();
    default: return a.toString() == b.toString();
    }
}

// Only the columns present in values are checked. The record's other columns may differ freely.
bool holds(const Row& row, const QList<FieldDef>& fields, const QVariantMap& values) {
    for (int i = 0; i < fields.size(); ++i) {
        const auto it = values.constFind(fields[i].name);
        if (it != values.constEnd() && !sameValue(row[size_t(i)], *it, fields[i].type)) return false;
    }
    return true;
}

QVariant valueIn(const Row& row, const QList<FieldDef>& fields, const QString& name) {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return row[size_t(i)];
    return {};
}

} // namespace

void JournalUndo::refuseUnlessStillAfter(const JournalEntry& e) const {
    const Schema::Table& table = tableOf(e);
    const QList<FieldDef> fields = TableStore(&m_conn, table.name).describe();
    const std::optional<Row> now = currentRow(m_conn, table.name, fields, e.key);
    // A deletion stands while the record is absent. Any other entry stands only while the record
    // exists and still holds every one of its after-values.
    const bool stands = e.action == u"suppression" ? !now : now && holds(*now, fields, e.after);
    if (stands) return;
    QVariantMap current;
    // The current columns let record name an absence by its date even where the entry alone does
    // not hold it.
    if (now)
        for (int i = 0; i < fields.size(); ++i) current.insert(fields[i].name, (*now)[size_t(i)]);
    const QString what = JournalText::record(e, current);
    // When a later journal entry exists on the same key, that change is named so the clerk can
    // undo it first. With no later entry, the message says the change came from outside the
    // journal.
    if (const std::optional<JournalEntry> later = JournalEntry::laterChange(m_conn, e))
        throw AppError(QStringLiteral("Annulation impossible : %1 a changé depuis (n° %2, %3 %4). Annulez d'abord ce changement-là.")
                           .arg(what, QString::number(later->id), later->action, JournalText::byWhomAndWhen(*later)));
    throw AppError(QStringLiteral("Annulation impossible : %1 a changé depuis, par un autre programme que TOLVE.").arg(what));
}

JournalUndo::Plan JournalUndo::plan(qint64 entryId) const {
    const std::optional<JournalEntry> e = JournalEntry::read(m_conn, entryId);
    if (!e) throw AppError(QStringLiteral("L'entrée n° %1 n'est plus dans le journal.").arg(entryId));
    Plan p;
    p.entry = *e;
    // restauration, purge and any other action cannot be undone.
    if (e->action == u"modification") p.kind = Kind::PutBack;
    else if (e->action == u"ajout") p.kind = Kind::Delete;
    else if (e->action == u"suppression") p.kind = Kind::Recreate;
    else throw AppError(QStringLiteral("Cette entrée du journal (%1) ne peut pas être annulée.").arg(JournalText::action(*e)));
    // Checked here so the clerk is refused before being asked anything. apply checks again, since
    // another desk may write between the two calls.
    refuseUnlessStillAfter(*e);
    // Only Delete asks a question. The other kinds leave it empty.
    if (p.kind == Kind::Delete) p.question = QStringLiteral("Annuler cet ajout supprime %1. Supprimer ?").arg(JournalText::record(*e));
    return p;
}

void JournalUndo::checkRules(const Plan& plan, const Row& current, const Row& wanted, const QList<FieldDef>& fields) const {
    const QString table = tableOf(plan.entry).name;
    // Absences are checked on the row they will become, unless the absence is being deleted. A
    // PutBack is a modification of the existing absence, so its old matricule and date are passed
    // to AbsenceRules as well.
    if (table == u"ABSSENCES" && plan.kind != Kind::Delete) {
        AbsenceRules::Absence a{valueIn(wanted, fields, QStringLiteral("MATRICULE_SA")).toString().trimmed(),
                                valueIn(wanted, fields, QStringLiteral("CODE_NA")).toString().trimmed(),
                                SqlValue::toDateTime(valueIn(wanted, fields, QStringLiteral("DATE"))).date(),
                                plan.kind == Kind::PutBack, {}, {}};
        if (a.modifying) {
            a.oldMatricule = valueIn(current, fields, QStringLiteral("MATRICULE_SA")).toString();
            a.oldDate = SqlValue::toDateTime(valueIn(current, fields, QStringLiteral("DATE")));
        }
        if (const AbsenceRules::Verdict v = AbsenceRules(m_conn).check(a); !v.passed()) throw RuleRefusal(v.message);
    }
    // From here on, only deletions. A code still in use, or an employee who still has absences or
    // mission orders, is refused.
    if (plan.kind != Kind::Delete) return;
    if (const QString refusal = CodeTableStore::deleteRefusal(m_conn, table, plan.entry.key); !refusal.isEmpty())
        throw AppError(refusal);
    if (table == u"SALARIES") {
        const QVariantMap who{{QStringLiteral("M"), plan.entry.key}};
        const qint64 absences = SqlQuery::scalar(m_conn, QStringLiteral("SELECT COUNT(*) FROM ABSSENCES WHERE MATRICULE_SA = "
                                                                        "CAST(:M AS TEXT) COLLATE FRENCH_NOCASE"), who).toLongLong();
        const qint64 missions = SqlQuery::scalar(m_conn, QStringLiteral("SELECT COUNT(*) FROM MISSION_ORDERS WHERE MATRICULE_SA = "
                                                                        "CAST(:M AS TEXT) COLLATE FRENCH_NOCASE"), who).toLongLong();
        // The message gives both counts even when one of them is zero.
        if (absences + missions > 0)
            throw AppError(QStringLiteral("Suppression impossible : le salarié « %1 » a %2 absence(s) et %3 ordre(s) de mission.")
                               .arg(plan.entry.key).arg(absences).arg(missions));
    }
}

void JournalUndo::apply(const Plan& plan) const {
    const Schema::Table& table = tableOf(plan.entry);
    const TableStore store(&m_conn, table.name);
    const QList<FieldDef> fields = store.describe();
    try {
        atomically(m_conn, [&] {
            // Repeated inside the transaction, because the check made by plan may be stale by now.
            refuseUnlessStillAfter(plan.entry);
            // Set for the writes below and reset to 0 after them, so the undo's own journal entry
            // names the entry undone in ANNULE.
            Journal::setUndone(m_conn, plan.entry.id);
            const std::optional<Row> current = currentRow(m_conn, table.name, fields, plan.entry.key);
            // Recreate finds no row and starts from an empty one. The other kinds start from the
            // record as it is, so columns absent from the before-values keep their current values.
            Row wanted = current.value_or(Row(size_t(fields.size())));
            for (int i = 0; i < fields.size(); ++i)
                if (const auto it = plan.entry.before.constFind(fields[i].name); it != plan.entry.before.constEnd())
                    wanted[size_t(i)] = toStoredValue(fields[i].type, fields[i].name, *it);
            checkRules(plan, current.value_or(Row()), wanted, fields);
            switch (plan.kind) {
            // current exists for PutBack and Delete, because the check above lets a modification
            // or an addition stand only while the record is there.
            case Kind::PutBack: store.update(fields, *current, wanted); break;
            case Kind::Delete: store.remove(fields, *current); break;
            case Kind::Recreate: store.insert(fields, wanted); break;
            }
            Journal::setUndone(m_conn, 0);
        });
    } catch (const RuleRefusal&) {
        // Rethrown as is, so the AppError handler below never rewords it.
        throw;
    } catch (const AppError& e) {
        // Another desk wrote first, between the check and the write: the rule's own words.
        const BrokenRule broken = brokenRule(e);
        // The key was taken by another write, so the message says the record already exists.
        if (broken.rule == DatabaseRule::KeyTaken)
            throw AppError(withServerDetail(QStringLiteral("Annulation impossible : %1 existe déjà.").arg(JournalText::record(plan.entry)),
                                            broken));
        // An absence rule enforced by the database becomes a RuleRefusal, the same type
        // AbsenceRules' refusals are thrown as.
        if (broken.rule == DatabaseRule::OneAbsenceADay || broken.rule == DatabaseRule::NatureHeldOnce)
            throw RuleRefusal(withServerDetail(QStringLiteral("Annulation impossible : %1 enfreindrait une règle des absences.")
                                                   .arg(JournalText::record(plan.entry)), broken));
        // Any other error passes through unchanged.
        throw;
    }
}
