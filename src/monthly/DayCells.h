#pragma once
#include <QtGlobal>
#include <array>
#include <vector>

// The absence a day cell shows, in the few bytes the statement keeps of it.
struct CellAbsence {
    qint64 id = 0;
    double amount = 0;
    qint32 nature = -1;   // index in AbsenceNatures, -1 for a code without nature
    quint8 day = 0;
    bool hasAmount = false;
};

// Further cells of the rows that have more than fit inline, chained by day.
struct OverflowCell {
    CellAbsence absence;
    qint32 next = -1;
};

// The day cells of one statement row: which days have an absence, and the absence
// each shows. The first days are kept inline, so that adding an absence touches
// only its row (most rows have a few absences a month); later days go to a list
// shared by all rows. Both are in day order: a cell is found by counting the days
// with an absence before it.
class DayCells {
public:
    static constexpr int Inline = 4;

    bool has(int day) const { return (m_days & bitOf(day)) != 0; }
    // Adds an absence on its day; when the day already has one, the cell keeps the
    // one entered first (the lower ID).
    void add(const CellAbsence& a, std::vector<OverflowCell>& overflow);
    // The absence shown on a day that has one.
    const CellAbsence& at(int day, const std::vector<OverflowCell>& overflow) const;

private:
    static quint32 bitOf(int day) { return 1u << (day - 1); }
    // How many days before this one have an absence: its cell's place in day order.
    int position(int day) const;
    qint32 overflowIndex(int position, const std::vector<OverflowCell>& overflow) const;
    void addToOverflow(const CellAbsence& a, std::vector<OverflowCell>& overflow);

    quint32 m_days = 0;        // bit d - 1 set when day d has an absence
    qint32 m_overflow = -1;    // first cell past the inline ones
    std::array<CellAbsence, Inline> m_inline;
};
