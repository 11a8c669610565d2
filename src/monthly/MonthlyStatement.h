#pragma once
#include "data/Field.h"
#include "monthly/AbsenceNatures.h"
#include "monthly/MonthAbsences.h"
#include "monthly/StatementEmployees.h"
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

class Connection;

// The monthly attendance statement: one row per employee who is not blocked, with
// a cell per day, the month's absence totals, worked hours, presence rate and the
// remaining transport allowance. Computed in one pass over the month's absences;
// the data module's FDQuery_ETAT_MONSIEUL, the printed statement and tolve-cli
// all read it from here.
class MonthlyStatement {
public:
    static constexpr double HoursPerDay = 8.0;

    struct Row {
        int employee = -1;                  // index in employees()
        std::array<qint32, 31> dayAbsence;  // index in absences(), -1 for no absence that day
        bool hasAbsence = false;            // any absence in the month: totals are not null
        double realDays = 0;                // real absences counted in days
        double realHours = 0;               // real absences counted in hours
        int allowanceDeductions = 0;
    };

    // allowance is P_T (null stays null in the allowance columns). A month outside
    // 1 to 12 gives a null month name and no absences. Throws DbError.
    static MonthlyStatement compute(Connection& c, int month, int year, std::optional<double> allowance);

    // The columns in order, with their types.
    static const QList<FieldDef>& fields();
    static QVariant monthName(int month);   // "Janvier".."Décembre", null outside 1 to 12
    // A number as the day cells write it: shortest form, no trailing zeros.
    static QString numberText(double value, QChar decimalSeparator);

    int month() const { return m_month; }
    int year() const { return m_year; }
    const std::vector<Row>& rows() const { return m_rows; }
    const std::vector<MonthAbsence>& absences() const { return m_absences; }
    const StatementEmployee& employee(const Row& r) const { return m_employees.at(r.employee); }
    const QVariant& monthlyHours() const { return m_monthlyHours; }   // HeuresMensuelles of ID 1
    int isWeekend(int day) const { return m_weekend[size_t(day - 1)]; }

    QVariant dayCell(const Row& r, int day) const;   // text, or null for no absence
    std::vector<QVariant> values(const Row& r) const;   // every column, in order

private:
    void addAbsence(Row& row, const MonthAbsence& a);
    void sortRows();

    int m_month = 0, m_year = 0;
    std::optional<double> m_allowance;
    QChar m_decimalSeparator;
    QVariant m_monthlyHours;
    std::array<int, 31> m_weekend{};
    AbsenceNatures m_natures;
    StatementEmployees m_employees;
    std::vector<MonthAbsence> m_absences;
    std::vector<Row> m_rows;
};
