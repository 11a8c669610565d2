/*
 * Turns journal entries into the French phrases the journal's window shows. record names the
 * record, taking each column it needs from the entry's after-values, then its before-values, then
 * the record's current columns. changes lists each column once, formatting each side with value.
 * byWhomAndWhen and action give the author line and the action label. Column kinds come from the
 * schema, matched by case-insensitive table and column names, so a column the schema lacks is
 * shown by its variant type alone.
 */
#include "journal/JournalText.h"
#include "data/Regional.h"
#include "data/Schema.h"
#include "data/SqlValue.h"
#include "journal/JournalEntry.h"

namespace JournalText {

namespace {

const Schema::Column* columnOf(const QString& table, const QString& column) {
    // Returns the first matching column within a table of that name. It returns nullptr when
    // either name is unknown, and value then goes by the variant's type alone.
    for (const Schema::Table& t : Schema::tables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            for (const Schema::Column& c : t.columns)
                if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// The entry's values (after before when both hold the column), else the record's now.
QVariant valueOf(const JournalEntry& e, const QVariantMap& current, const QString& column) {
    if (e.after.contains(column)) return e.after.value(column);
    if (e.before.contains(column)) return e.before.value(column);
    return current.value(column);
}

QString dayOf(const JournalEntry& e, const QVariantMap& current, const QString& column) {
    // Gives empty text when the value is missing or is not a date, so callers can test for it.
    const QDateTime dt = SqlValue::toDateTime(valueOf(e, current, column));
    return dt.isValid() ? Regional::shortDate(dt.date()) : QString();
}

QString quoted(const QString& s) { return QStringLiteral("« %1 »").arg(s); }

} // namespace

QString value(const QString& table, const QString& column, const QVariant& v) {
    // A null or missing value shows as (vide) before any column kind is looked at.
    if (!v.isValid() || v.isNull()) return QStringLiteral("(vide)");
    const Schema::Column* c = columnOf(table, column);
    if (c && c->kind == Schema::Kind::DateTime) {
        const QDateTime dt = SqlValue::toDateTime(v);
        // A date column whose text does not parse is shown raw rather than left blank.
        if (!dt.isValid()) return v.toString();
        // Midnight stands for a date with no time, so only the day is shown. Any other time is
        // appended with its seconds.
        return dt.time() == QTime(0, 0) ? Regional::shortDate(dt.date())
                                        : Regional::shortDate(dt.date()) + dt.time().toString(QStringLiteral(" HH:mm:ss"));
    }
    // Yes/no is stored as 0/1, so any nonzero value reads Oui.
    if (c && c->kind == Schema::Kind::Boolean) return v.toLongLong() ? QStringLiteral("Oui") : QStringLiteral("Non");
    // Doubles go through shortestNumber with the regional decimal separator.
    if (v.typeId() == QMetaType::Double) return SqlValue::shortestNumber(v.toDouble(), Regional::decimalSeparator());
    // Numbers as they are, texts between quotes (where a space or nothing shows).
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return v.toString();
    return quoted(v.toString());
}

QString record(const JournalEntry& e, const QVariantMap& current) {
    // The table name is uppercased before comparison, so a table written as configuration matches
    // CONFIGURATION.
    const QString t = e.table.toUpper();
    if (t == u"ABSSENCES") {
        QString matricule = valueOf(e, current, QStringLiteral("MATRICULE_SA")).toString();
        // The absence's own MATRICULE_SA comes first. The entry's matricule column is used only
        // when neither the entry's values nor the current record hold it.
        if (matricule.isEmpty()) matricule = e.matricule;
        const QString day = dayOf(e, current, QStringLiteral("DATE"));
        // Without a date, the absence is named by its key number instead.
        if (day.isEmpty()) return QStringLiteral("l'absence n° %1 de %2").arg(e.key, quoted(matricule));
        return QStringLiteral("l'absence de %1 du %2").arg(quoted(matricule), day);
    }
    if (t == u"SALARIES") return QStringLiteral("le salarié %1").arg(quoted(e.key));
    if (t == u"NATURE_ABS") return QStringLiteral("la nature d'absence %1").arg(quoted(e.key));
    if (t == u"CENTRE_DE_FRAIS") return QStringLiteral("le centre de frais %1").arg(quoted(e.key));
    if (t == u"FONCTIONS") return QStringLiteral("la fonction %1").arg(quoted(e.key));
    if (t == u"TYPES_CONTRATS") return QStringLiteral("le type de contrat %1").arg(quoted(e.key));
    if (t == u"MISSION_ORDERS") return QStringLiteral("l'ordre de mission n° %1").arg(e.key);
    if (t == u"JOURS_FERIES")
        return QStringLiteral("le jour férié %1 du %2").arg(quoted(valueOf(e, current, QStringLiteral("LIBELLE")).toString()),
                                                            dayOf(e, current, QStringLiteral("DATE")));
    if (t == u"CONFIGURATION") return QStringLiteral("la configuration des heures de travail");
    if (t == u"CONGES_PARAMETRES") return QStringLiteral("les paramètres des congés annuels");
    if (t == u"CONGES_NATURES") return QStringLiteral("la nature de congé %1").arg(quoted(e.key));
    if (t == u"CONGES_SOLDES") return QStringLiteral("le solde de congé initial de %1").arg(quoted(e.key));
    // Reached only for a table not listed above.
    if (e.action == u"restauration") return QStringLiteral("la restauration de %1").arg(quoted(e.key));
    return QStringLiteral("l'enregistrement %1 de la table %2").arg(quoted(e.key), e.table);
}

QString changes(const JournalEntry& e) {
    QStringList lines;
    // The before-value columns come first in their own order, then the columns found only in
    // after, each listed once.
    QStringList columns = e.before.keys();
    for (const QString& c : e.after.keys())
        if (!columns.contains(c)) columns << c;
    for (const QString& c : columns) {
        const bool was = e.before.contains(c), is = e.after.contains(c);
        // Values are compared with QVariant ==. This works because stored in JournalEntry gives
        // each column one type, whichever engine wrote it.
        if (e.action == u"modification" && was && is && e.before.value(c) == e.after.value(c)) continue;   // the key, unchanged
        if (was && is)
            lines << QStringLiteral("%1 : %2 → %3").arg(c, value(e.table, c, e.before.value(c)), value(e.table, c, e.after.value(c)));
        else
            lines << QStringLiteral("%1 : %2").arg(c, value(e.table, c, was ? e.before.value(c) : e.after.value(c)));
    }
    return lines.join(u'\n');
}

QString byWhomAndWhen(const JournalEntry& e) {
    return QStringLiteral("par %1 (poste %2) le %3 à %4")
        .arg(e.person, e.desk, Regional::shortDate(e.at.date()), e.at.time().toString(QStringLiteral("HH:mm:ss")));
}

QString action(const JournalEntry& e) {
    QString a = e.action;
    // The first letter is uppercased, so modification becomes Modification.
    if (!a.isEmpty()) a[0] = a[0].toUpper();
    // For an undo, the text names the undone entry by its number, followed by the action.
    if (e.undone > 0) return QStringLiteral("Annulation du n° %1 : %2").arg(e.undone).arg(e.action);
    return a;
}

} // namespace JournalText
