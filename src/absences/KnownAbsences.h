#pragma once
#include <QDate>
#include <QString>
#include <map>
#include <set>

class Connection;
struct AbsenceKeys;

// What the absence rules need for a run of additions in one write transaction (an
// import), held in memory so that an addition they pass costs no look-up: the employees
// and natures (from AbsenceKeys), each nature's "held once", the employees absent on
// each day met so far (read a day at a time) and those holding each nature held once.
// It is told of every addition written since. It only ever answers "passes" where the
// rules would: a text compares as the program compares it, a day holds any absence of
// that date whatever its time, and everything doubtful is left to the rules themselves,
// which also give the refusal's words. A write of another desk meanwhile is the
// database's own rules' to refuse.
class KnownAbsences {
public:
    KnownAbsences(Connection& c, const AbsenceKeys& keys);   // throws AppError

    // True when the rules surely pass this addition; false when they may refuse it.
    bool surelyPasses(const QString& matricule, const QString& code, const QDate& date);
    // An addition written (or about to be, in the same transaction).
    void written(const QString& matricule, const QString& code, const QDate& date);
    // A nature created since the reading: held any number of times.
    void natureCreated(const QString& code) { m_duplicate.emplace(code, true); }

private:
    struct ProgramOrder {
        bool operator()(const QString& a, const QString& b) const;
    };
    using Matricules = std::set<QString, ProgramOrder>;
    Matricules& absentOn(const QDate& date);
    Matricules& holding(const QString& code);

    Connection& m_conn;
    const AbsenceKeys& m_keys;
    std::map<QString, bool, ProgramOrder> m_duplicate;   // a nature → may it be held more than once
    std::map<QDate, Matricules> m_days;
    std::map<QString, Matricules, ProgramOrder> m_heldOnce;   // a nature held once → who holds it
};
