/*
 * Maintains a code table through a Dataset and refuses to delete a code that other records still
 * use. kUsages ties four code tables to the table and column holding their codes. codeExists and
 * the usage count query the dataset's connection, comparing codes under FRENCH_NOCASE with the
 * code bound as a parameter. add and modify fill fields through writePending, which posts the
 * record, or cancels it and rethrows on any exception. A table missing from kUsages has no users,
 * so its codes are never refused.
 */
#include "reference/CodeTableStore.h"
#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/SqlQuery.h"
#include "data/TableStore.h"

namespace {

// Where each code table's codes are used, and the word for the records that use them.
struct Usage {
    const char* table;
    const char* usingTable;
    const char* usingColumn;
    const char* records;
};
constexpr Usage kUsages[] = {
    {"CENTRE_DE_FRAIS", "SALARIES", "CENTRE_DE_FRAIS", "salarié(s)"},
    {"FONCTIONS", "SALARIES", "FONCTION", "salarié(s)"},
    {"TYPES_CONTRATS", "SALARIES", "TYPE_CONTRAT", "salarié(s)"},
    {"NATURE_ABS", "ABSSENCES", "CODE_NA", "absence(s)"},
};

// Table names match regardless of case, so "fonctions" finds the FONCTIONS entry; an unlisted
// table gives null.
const Usage* usageOf(const QString& table) {
    for (const Usage& u : kUsages)
        if (table.compare(QLatin1String(u.table), Qt::CaseInsensitive) == 0) return &u;
    return nullptr;
}

} // namespace

CodeTableStore::CodeTableStore(Dataset& dataset, QString table, QString codeField)
    : m_ds(dataset), m_table(std::move(table)), m_codeField(std::move(codeField)) {}

bool CodeTableStore::codeExists(const QString& code) const {
    if (!m_ds.connection()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    // Names go through quoteName and the code is bound as :Code, so quotes inside a code are
    // compared as they stand.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :Code COLLATE FRENCH_NOCASE")
                            .arg(TableStore::quoteName(m_table), TableStore::quoteName(m_codeField));
    return SqlQuery::scalar(*m_ds.connection(), sql, {{QStringLiteral("Code"), code}}).toLongLong() > 0;
}

namespace {
int usageCountIn(Connection& c, const Usage* usage, const QString& code) {
    if (!usage) return 0;
    // Compared as the joins that follow the code compare it.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :Code COLLATE FRENCH_NOCASE")
                            .arg(TableStore::quoteName(QLatin1String(usage->usingTable)),
                                 TableStore::quoteName(QLatin1String(usage->usingColumn)));
    return SqlQuery::scalar(c, sql, {{QStringLiteral("Code"), code}}).toInt();
}
}

int CodeTableStore::usageCount(const QString& code) const {
    const Usage* usage = usageOf(m_table);
    // An unlisted table answers 0 before the connection is checked, so a closed connection throws
    // here only for the four listed tables.
    if (!usage) return 0;
    if (!m_ds.connection()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    return usageCountIn(*m_ds.connection(), usage, code);
}

QString CodeTableStore::deleteRefusal(const QString& code) const {
    if (!m_ds.connection()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    return deleteRefusal(*m_ds.connection(), m_table, code);
}

// usage is used only when users is above zero, which usageCountIn gives only for a non-null usage.
// Example: code "CDI" used by 3 employees gives "utilisé par 3 salarié(s)."
QString CodeTableStore::deleteRefusal(Connection& c, const QString& table, const QString& code) {
    const Usage* usage = usageOf(table);
    const int users = usageCountIn(c, usage, code);
    if (users == 0) return {};
    return QStringLiteral("Suppression impossible : le code \"%1\" est utilisé par %2 %3.")
        .arg(code, QString::number(users), QString::fromUtf8(usage->records));   // one pass: a % in the code stays
}

void CodeTableStore::add(const Columns& columns) {
    m_ds.append();
    writePending(columns);
}

// The record is found by the code it had when loaded, so changing the code itself still edits the
// right row.
void CodeTableStore::modify(const QString& loadedCode, const Columns& columns) {
    locate(loadedCode);
    m_ds.edit();
    writePending(columns);
}

void CodeTableStore::removeCurrent() {
    if (!m_ds.active() || m_ds.isEmpty()) throw AppError(QStringLiteral("Aucun enregistrement à supprimer"));
    const QString refusal = deleteRefusal(m_ds.fieldByName(m_codeField).asString());
    if (!refusal.isEmpty()) throw AppError(refusal);
    m_ds.deleteRecord();
}

void CodeTableStore::locate(const QString& code) {
    if (m_ds.locate(m_codeField, code)) return;
    // A record hidden by the filter is searched for again with the filter off; the filter stays
    // off afterwards, found or not.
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
