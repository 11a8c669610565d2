/*
 * place returns the cursor, then moves it past the band and counts it so atTop turns false.
 */
#include "report/PageSpace.h"

double PageSpace::place(double height) {
    const double top = m_cursor;
    m_cursor += height;
    ++m_placed;
    return top;
}
