#pragma once
#include <QString>
#include <QVariantMap>

struct JournalEntry;

// How the journal's window and messages say an entry: the record as the clerk knows it,
// the change column by column, who and when.
namespace JournalText {

// "l'absence de « 1001 » du 18/03/2026", "le salarié « 1001 »", "le code « CA » des natures d'absence"...
// The record as it is now (its columns by name) names it where the entry holds only
// what changed.
QString record(const JournalEntry& e, const QVariantMap& current = {});
// "NOM : « Ali » → « ALI »" one line a column; an addition or a deletion lists its values.
QString changes(const JournalEntry& e);
// "par durand (poste BUREAU-2) le 18/03/2026 à 10:22:01"
QString byWhomAndWhen(const JournalEntry& e);
// The action as the list shows it ("Modification", "Annulation (n° 12) : suppression").
QString action(const JournalEntry& e);
// A value of a column as the clerk reads it.
QString value(const QString& table, const QString& column, const QVariant& v);

} // namespace JournalText
