#pragma once
#include "absences/AbsenceRules.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class AppError;
class TableDataset;

// Writes absences through the shared table FDTableABSSENCE. An absence already saved
// is found by its employee and day, as the list shows them, in the database itself. A failed write cancels the
// pending row and raises AppError; the database and the table keep their state. A write
// the database refuses under one of the absence rules raises RuleRefusal with the rule's
// own message (another clerk saved first).
class AbsenceStore {
public:
    struct Absence {
        QString matricule;
        QString code;
        QDate date;
        double amount = 0;
    };

    explicit AbsenceStore(TableDataset& absences) : m_table(absences) {}

    void add(const Absence& absence);
    // Writes over the absence of loadedMatricule on loadedDate; false when it no longer
    // exists (nothing is written then).
    bool modify(const QString& loadedMatricule, const QDateTime& loadedDate, const Absence& absence);
    // Deletes the absence of matricule on date; an absence that no longer exists is an error.
    void remove(const QString& matricule, const QDateTime& date);

    // The key of the absence of matricule on date, asked of the database.
    std::optional<qlonglong> storedId(const QString& matricule, const QDateTime& date) const;

private:
    bool locate(const QString& matricule, const QDateTime& date);
    void writePending(const Absence& absence, const AbsenceRules::Absence& checked);
    void refuseInTheRulesWords(const AppError& e, const AbsenceRules::Absence& checked) const;
    TableDataset& m_table;
};
