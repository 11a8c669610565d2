#include "data/RowLocator.h"
#include "data/Dataset.h"

RowLocator::RowLocator(Dataset& ds) : m_ds(ds), m_wasFiltered(ds.filtered()) {}

RowLocator::~RowLocator() {
    if (!m_wasFiltered || m_ds.filtered()) return;
    try {
        m_ds.setFiltered(true);
    } catch (...) {
        // The filter text was readable when it was set; nothing to report here.
    }
}

bool RowLocator::locate(const QString& field, const QVariant& value) {
    if (!m_ds.active()) return false;
    if (m_ds.locate(field, value)) return true;
    if (!m_ds.filtered()) return false;
    m_ds.setFiltered(false);
    return m_ds.locate(field, value);
}
