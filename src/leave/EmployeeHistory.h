#pragma once
#include "leave/LeaveBalance.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Connection;

// One employee's record over the years: every absence summed by year, month and nature,
// each leave period's rights, leave taken and balance (when natures count as leave), and
// the mission orders. Read with a few statements through the index on the employee and
// day, whatever the size of the company.
struct EmployeeHistory {
    struct Employee {
        QString matricule, nom, prenom, nomA, prenomA, fonction, fonctionA;
        QDate entry, exit;
    };
    struct Nature {
        QString code, label;
        bool hours = false;
        QString unit() const { return hours ? QStringLiteral("Heures") : QStringLiteral("Jours"); }
    };
    // The absences of one nature in one month (month 0: the whole year).
    struct Total {
        int year = 0, month = 0;
        QString code;
        double total = 0;   // in the nature's unit
        int count = 0;      // absences
    };
    struct Mission {
        QString number, place, purpose;
        QDate start, end;
    };

    Employee employee;
    std::vector<Total> months;   // by year, month and code
    std::vector<Total> years;    // by year and code
    std::vector<Nature> natures; // those the absences name, by code (a code without a nature: its code as label, in days)
    bool leaveCounted = false;   // some nature counts as annual leave
    std::vector<LeaveBalance::Period> leave;
    std::vector<Mission> missions;   // by start date

    const Nature& nature(const QString& code) const;

    // From January of fromYear (0: everything). Nothing when no employee has that
    // matricule. Throws AppError.
    static std::optional<EmployeeHistory> load(Connection& c, const QString& matricule, int fromYear, const QDate& asOf);
    // The years' totals made again from the months (kept apart so a test can compare them).
    static std::vector<Total> yearTotals(const std::vector<Total>& months);
};
