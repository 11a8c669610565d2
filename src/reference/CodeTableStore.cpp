#include "reference/CodeTableStore.h"
#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/SqlQuery.h"
#include "data/TableStore.h"

CodeTableStore::CodeTableStore(Dataset& dataset, QString table, QString codeField)
    : m_ds(dataset), m_table(std::move(table)), m_codeField(std::move(codeField)) {}

bool CodeTableStore::codeExists(const QString& code) const {
    if (!m_ds.connection()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :Code COLLATE FRENCH_NOCASE")
                            .arg(TableStore::quoteName(m_table), TableStore::quoteName(m_codeField));
    return SqlQuery::scalar(*m_ds.connection(), sql, {{QStringLiteral("Code"), code}}).toLongLong() > 0;
}

void CodeTableStore::add(const Columns& columns) {
    m_ds.append();
    writePending(columns);
}

void CodeTableStore::modify(const QString& loadedCode, const Columns& columns) {
    locate(loadedCode);
    m_ds.edit();
    writePending(columns);
}

void CodeTableStore::removeCurrent() {
    if (!m_ds.active() || m_ds.isEmpty()) throw AppError(QStringLiteral("Aucun enregistrement à supprimer"));
    m_ds.deleteRecord();
}

void CodeTableStore::locate(const QString& code) {
    if (m_ds.locate(m_codeField, code)) return;
    if (m_ds.filtered()) {
        m_ds.setFiltered(false);
        if (m_ds.locate(m_codeField, code)) return;
    }
    throw AppError(QStringLiteral("Enregistrement non trouvé pour modification"));
}

void CodeTableStore::writePending(const Columns& columns) {
    try {
        for (const auto& [name, value] : columns) m_ds.fieldByName(name).setValue(value);
        m_ds.post();
    } catch (...) {
        m_ds.cancel();
        throw;
    }
}
