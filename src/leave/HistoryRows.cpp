/*
 * Finds a field's position by name, ignoring letter case; -1 when absent.
 */
#include "leave/HistoryRows.h"

int HistoryRows::fieldIndex(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
