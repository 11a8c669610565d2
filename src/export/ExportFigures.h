#pragma once
#include "data/QueryDataset.h"
#include "export/ExportMonths.h"
#include "monthly/StatementEmployees.h"
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

class Connection;

// The figures that go to payroll for a year and a set of its months. One row per
// employee who is not blocked and whose cost centre is empty or other than "STC"
// (letter case ignored, as the database compares texts), provided they either have
// no absence at all in the period or at least one whose code has a nature: absences
// under codes without a nature count for nothing, not even for being absent.
// Per rubric, the sum of the amounts of the employee's absences whose nature carries
// that rubric, days and hours added as they are; then the allowance, granted once for
// the whole period, less the amounts of the absences whose nature has RETIRE_PANIER
// and a threshold the amount reaches (EST_VRAI_ABSENCE plays no part here).
//
// Computed in one pass over the period's absences, rubrics matched to natures in
// code: a rubric text never enters an SQL text, whatever quote, bracket or per cent
// sign it holds. Rows come in matricule order, numeric where the matricule is a
// number (Val), then as the database sorts texts.
class ExportFigures {
public:
    enum Column { Matricule, Nom, Prenom, Centre, FirstRubric };

    static ExportFigures compute(Connection& c, int year, const ExportMonths& months, double allowance,
                                 const QStringList& rubrics);   // throws AppError

    const QStringList& rubrics() const { return m_rubrics; }
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return FirstRubric + int(m_rubrics.size()) + 2; }

    // A text column as stored (UTF-8); empty for a null text.
    std::optional<std::string_view> text(int row, Column column) const;
    // Null when every absence entering the sum had no amount, as SQL's SUM gives.
    std::optional<double> rubricSum(int row, int rubric) const;
    double allowanceLeft(int row) const;   // the value of both allowance columns

    Row values(int row) const;   // every column in workbook order; nulls as invalid values

private:
    struct Line {
        int employee = -1;
        int nullRubric = -1;   // the one rubric whose sum is null, -1 for none
        double deducted = 0;
    };
    StatementEmployees m_employees;
    QStringList m_rubrics;
    double m_allowance = 0;
    std::vector<Line> m_rows;
    std::vector<double> m_sums;   // per employee (not per row), one after the other
};
