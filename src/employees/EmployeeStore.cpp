/*
 * Writes employees into SALARIES through the shared dataset. add refuses a trimmed matricule that
 * is already stored, then appends and posts a row. modify first moves the cursor back to the
 * loaded employee and edits that row. Both end in writePending, which assigns every column and
 * posts, and cancels the pending row if either step throws.
 */
#include "employees/EmployeeStore.h"
#include "data/Dataset.h"
#include "data/RowLocator.h"
#include "data/AppError.h"
#include "data/DatabaseRules.h"
#include "data/SqlQuery.h"
#include "employees/EmployeeRecord.h"

bool EmployeeStore::exists(const QString& matricule) const {
    // A dataset with no connection is reported as an AppError before any query is attempted.
    if (!m_ds.connection()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    const QVariant n = SqlQuery::scalar(*m_ds.connection(),
                                        QStringLiteral("SELECT COUNT(*) FROM SALARIES WHERE MATRICULE = :MATRICULE COLLATE FRENCH_NOCASE"),
                                        {{QStringLiteral("MATRICULE"), matricule}});
    return n.toLongLong() > 0;
}

void EmployeeStore::add(const EmployeeRecord& record) {
    // " 1001 " beside "1001" would be a second key for the same employee.
    EmployeeRecord trimmed = record;
    trimmed.matricule = record.matricule.trimmed();
    const QString taken = QStringLiteral("Le matricule « %1 » existe déjà").arg(trimmed.matricule);
    if (exists(trimmed.matricule)) throw AppError(taken);
    m_ds.append();
    try {
        writePending(trimmed);
    } catch (const AppError& e) {
        // Another clerk added the same matricule between the check and the write.
        if (const BrokenRule broken = brokenRule(e); broken.rule == DatabaseRule::KeyTaken) throw AppError(withServerDetail(taken, broken));
        throw;
    }
}

void EmployeeStore::modify(const QString& loadedMatricule, const EmployeeRecord& record) {
    if (loadedMatricule.isEmpty() || !m_ds.active())
        throw AppError(QStringLiteral("Aucun salarié chargé pour la modification"));
    RowLocator rows(m_ds);
    if (!rows.locate(QStringLiteral("MATRICULE"), loadedMatricule))
        throw AppError(QStringLiteral("Le salarié « %1 » n'existe plus dans la base").arg(loadedMatricule));
    m_ds.edit();
    EmployeeRecord kept = record;
    // The loaded matricule replaces whatever the form holds, so a modification can never change
    // the key.
    kept.matricule = loadedMatricule;
    writePending(kept);
}

void EmployeeStore::writePending(const EmployeeRecord& record) {
    try {
        record.assignTo(m_ds);
        m_ds.post();
    } catch (...) {
        m_ds.cancel();
        throw;
    }
}
