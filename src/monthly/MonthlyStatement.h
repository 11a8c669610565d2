#pragma once
#include "data/Field.h"
#include "monthly/AbsenceNatures.h"
#include "monthly/DayCells.h"
#include "monthly/MonthAbsences.h"
#include "monthly/StatementEmployees.h"
#include <QVariant>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

class Connection;

// The monthly attendance statement: one row per employee who is not blocked, with
// a cell per day, the month's absence totals, worked hours, presence rate and the
// remaining transport allowance. Computed in one pass over the month's absences;
// the data module's FDQuery_ETAT_MONSIEUL, the printed statement and tolve-cli
// all read it from here.
class MonthlyStatement {
public:
    MonthlyStatement() = default;
    MonthlyStatement(MonthlyStatement&&) = default;
    MonthlyStatement& operator=(MonthlyStatement&&) = default;

    static constexpr double HoursPerDay = 8.0;

    // One employee's line. Tens of thousands of them are visited in the order the
    // absences come, which is no order at all: everything an absence changes lies here.
    struct Row {
        int employee = -1;         // index in employees()
        int allowanceDeductions = 0;
        double realDays = 0;       // real absences counted in days
        double realHours = 0;      // real absences counted in hours
        bool hasAbsence = false;   // any absence in the month: totals are not null
        DayCells cells;
    };

    // allowance is P_T (null stays null in the allowance columns). A month outside
    // 1 to 12 gives a null month name and no absences. Throws AppError.
    static MonthlyStatement compute(Connection& c, int month, int year, std::optional<double> allowance);

    // The columns in order, with their types.
    static const QList<FieldDef>& fields();
    static QVariant monthName(int month);   // "Janvier".."Décembre", null outside 1 to 12
    // A number as the day cells write it: shortest form, no trailing zeros.
    static QString numberText(double value, QChar decimalSeparator);

    int month() const { return m_month; }
    int year() const { return m_year; }
    const std::vector<Row>& rows() const { return m_rows; }
    bool hasCell(const Row& r, int day) const { return r.cells.has(day); }
    const StatementEmployees& employees() const { return m_employees; }

    QVariant dayCell(const Row& r, int day) const;   // text, or null for no absence
    std::vector<QVariant> values(const Row& r) const;   // every column, in order

private:
    void addMonthAbsences(Connection& c, const std::vector<int>& rowOf);
    void addAbsence(Row& row, const MonthAbsence& a);
    QString cellText(const CellAbsence& a) const;
    std::vector<int> statementOrder() const;

    int m_month = 0, m_year = 0;
    std::optional<double> m_allowance;
    QChar m_decimalSeparator;
    QVariant m_monthlyHours;
    QVariant m_monthName, m_yearText, m_allowanceText;   // the same on every row
    std::array<int, 31> m_weekend{};
    AbsenceNatures m_natures;
    StatementEmployees m_employees;
    std::vector<OverflowCell> m_overflow;
    std::vector<Row> m_rows;
    // Texts of the day cells by nature and amount: a month repeats a few dozen of
    // them, so each is written once and shared.
    struct CellKey {
        int nature;
        bool hasAmount;
        quint64 amountBits;   // the amount's bits: equal amounts share a text, and 0.1 + 0.2 is no 0.3
        bool operator==(const CellKey&) const = default;
    };
    struct CellKeyHash {
        // The nature spread over every bit by the golden ratio's multiplier, so that natures
        // with the same amount land apart.
        size_t operator()(const CellKey& k) const {
            return std::hash<quint64>()(k.amountBits) ^ (size_t(k.nature) * 0x9E3779B97F4A7C15ull) ^ size_t(k.hasAmount);
        }
    };
    mutable std::unordered_map<CellKey, QString, CellKeyHash> m_cellTexts;
};
