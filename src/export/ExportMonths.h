#pragma once
#include <QList>
#include <QString>

// The months of one export. They may be ticked in any order; the export always
// takes them in calendar order, each once. Names carry no accents: they go into
// file names and into the payroll office's messages.
class ExportMonths {
public:
    ExportMonths() = default;
    explicit ExportMonths(const QList<int>& months);   // throws AppError outside 1 to 12

    // "3,1" or "1, 3": the month numbers separated by commas. Throws AppError.
    static ExportMonths parse(const QString& text);
    static QString monthName(int month);   // "Janvier" to "Decembre"; empty outside 1 to 12

    const QList<int>& months() const { return m_months; }
    bool isEmpty() const { return m_months.isEmpty(); }
    QString numbersText() const;   // "1,3"
    QString namesText() const;     // "Janvier_Mars"

private:
    QList<int> m_months;
};
