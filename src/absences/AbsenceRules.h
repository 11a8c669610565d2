#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

struct KeyCondition;
class Connection;
struct AbsenceKeys;

// The rules an absence must pass before it is written, in order: the employee exists,
// the nature exists, one absence per employee and day, and a nature without duplication
// held once per employee, whether the absence is new or modified into it (the absence
// under modification never counting against itself).
class AbsenceRules {
public:
    struct Absence {
        QString matricule;   // trimmed
        QString code;        // trimmed
        QDate date;
        bool modifying = false;
        QString oldMatricule;   // the absence under modification
        QDateTime oldDate;
    };

    enum class Refusal { None, UnknownEmployee, UnknownNature, SameDay, NatureHeldOnce };

    struct Verdict {
        Refusal refusal = Refusal::None;
        QString message;
        bool passed() const { return refusal == Refusal::None; }
    };

    // keys: the forms of the keys read once for many checks (an import, see AbsenceKeys),
    // which give the same verdicts faster; null reads the tables as they stand.
    explicit AbsenceRules(Connection& connection, const AbsenceKeys* keys = nullptr) : m_conn(connection), m_keys(keys) {}

    // Throws AppError when the database cannot answer.
    Verdict check(const Absence& a) const;

    // The code of an absence the employee already holds on that day, if any.
    std::optional<QString> codeOnSameDay(const Absence& a) const;
    // How many absences of its nature the employee holds, all days together (the absence
    // under modification not counting).
    int countOfNature(const Absence& a) const;

    // What an entry lacks before the database is asked (the window's boxes, an imported
    // row's cells): an empty text when the matricule, the code and the amount are there
    // and the amount is above 0.
    static QString entryRefusal(const QString& matricule, const QString& code, const std::optional<double>& amount);

    static QString unknownEmployeeMessage();
    static QString sameDayMessage(const QDate& date, const QString& matricule, const QString& existingCode);
    static QString heldOnceMessage(const QString& code);

private:
    // The absences' matricule equal to this one.
    KeyCondition absentee(const QString& matricule) const;
    Connection& m_conn;
    const AbsenceKeys* m_keys;
};
