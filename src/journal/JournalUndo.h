#pragma once
#include "data/TableStore.h"
#include "journal/JournalEntry.h"
#include <QString>

class Connection;

// "Annuler cette modification": puts a journal entry's before-values back, only while the
// record still holds its after-values, under every rule a window's save meets (an absence
// checked by AbsenceRules, a code still in use kept, a key held once). The undo is itself
// an entry (its ANNULE names the entry undone), which can be undone in turn.
class JournalUndo {
public:
    enum class Kind {
        PutBack,    // a modification: its before-values written back
        Delete,     // an addition: the record deleted
        Recreate,   // a deletion: the record written again, with its key
    };
    struct Plan {
        Kind kind = Kind::PutBack;
        JournalEntry entry;
        QString question;   // for Delete: asked first, as the windows ask before deleting
    };

    explicit JournalUndo(Connection& c) : m_conn(c) {}

    // What undoing the entry would do; AppError when it may not be undone: an entry that
    // is not a change, or a record that no longer holds what the entry wrote (naming the
    // later change, who and when).
    Plan plan(qint64 entryId) const;
    // Does it, in one transaction, checked again there. Throws AppError (RuleRefusal for a
    // rule of the absences), nothing written then.
    void apply(const Plan& plan) const;

private:
    void refuseUnlessStillAfter(const JournalEntry& e) const;
    void checkRules(const Plan& plan, const Row& current, const Row& wanted, const QList<FieldDef>& fields) const;
    Connection& m_conn;
};
