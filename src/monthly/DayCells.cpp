/*
 * Keeps one statement row's day cells as a 32-bit day mask, four inline cells, then a chain in an
 * overflow vector shared by the rows, all in day order. position counts the set bits below a day
 * to find its rank; ranks below Inline index the array, and higher ranks walk the chain from
 * m_overflow.
 */
#include "monthly/DayCells.h"
#include <bit>

// With days 3 and 7 set, day 7 masks bits 0 to 5, which hold only day 3: rank 1.
int DayCells::position(int day) const { return std::popcount(m_days & (bitOf(day) - 1)); }

qint32 DayCells::overflowIndex(int position, const std::vector<OverflowCell>& overflow) const {
    qint32 i = m_overflow;
    for (int k = Inline; k < position; ++k) i = overflow[size_t(i)].next;
    return i;
}

const CellAbsence& DayCells::at(int day, const std::vector<OverflowCell>& overflow) const {
    const int k = position(day);
    return k < Inline ? m_inline[size_t(k)] : overflow[size_t(overflowIndex(k, overflow))].absence;
}

void DayCells::add(const CellAbsence& a, std::vector<OverflowCell>& overflow) {
    const int k = position(a.day);
    if (has(a.day)) {
        CellAbsence& shown = k < Inline ? m_inline[size_t(k)] : overflow[size_t(overflowIndex(k, overflow))].absence;
        if (shown.id > a.id) shown = a;
        return;
    }
    const int count = std::popcount(m_days);
    m_days |= bitOf(a.day);
    if (k >= Inline) {
        addToOverflow(a, overflow);
        return;
    }
    // With the four inline cells full, the fourth moves to the overflow before the shift
    // overwrites it; it lies before every overflow cell, so it goes to the chain's head.
    if (count >= Inline) addToOverflow(m_inline[Inline - 1], overflow);   // the last inline day moves out
    for (int i = std::min(count, Inline - 1); i > k; --i) m_inline[size_t(i)] = m_inline[size_t(i - 1)];
    m_inline[size_t(k)] = a;
}

void DayCells::addToOverflow(const CellAbsence& a, std::vector<OverflowCell>& overflow) {
    qint32* link = &m_overflow;
    while (*link >= 0 && overflow[size_t(*link)].absence.day < a.day) link = &overflow[size_t(*link)].next;
    const qint32 next = *link;
    const qint32 index = qint32(overflow.size());
    *link = index;   // before the push: link may point into the list
    overflow.push_back({a, next});
}
