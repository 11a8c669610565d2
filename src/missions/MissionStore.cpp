/*
 * Writes mission orders through the one dataset m_ds. add checks the number and its uniqueness
 * with an SQL count, then appends and posts. modify and remove first move the dataset to the order
 * by its number.
 */
#include "missions/MissionStore.h"
#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/RowLocator.h"
#include "data/SqlQuery.h"
#include "missions/MissionRecord.h"

bool MissionStore::exists(const QString& number) const {
    // Counts with its own query on the dataset's connection, so it also sees rows that other
    // workstations saved and m_ds does not hold.
    if (!m_ds.connection()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    return SqlQuery::scalar(*m_ds.connection(), QStringLiteral("SELECT COUNT(*) FROM MISSION_ORDERS WHERE N_MISSION = :N"),
                            {{QStringLiteral("N"), number}})
               .toLongLong() > 0;
}

void MissionStore::add(const MissionRecord& record) {
    if (record.number.trimmed().isEmpty()) throw AppError(QStringLiteral("La mission n'a pas de numéro"));
    if (exists(record.number)) throw AppError(QStringLiteral("La mission n° %1 existe déjà").arg(record.number));
    m_ds.append();
    try {
        writePending(record);
    } catch (const AppError&) {
        // Another clerk saved the same number between the check and the write: the
        // database kept theirs and refused ours; the user chooses the next number.
        if (exists(record.number))
            throw AppError(QStringLiteral("La mission n° %1 vient d'être enregistrée par un autre poste : la vôtre ne l'a pas été. "
                                          "Proposez un nouveau numéro et enregistrez-la de nouveau.").arg(record.number));
        throw;
    }
}

void MissionStore::modify(const QString& loadedNumber, const MissionRecord& record) {
    // After Rafraichir nothing is loaded any more: refuse rather than guess which order to write.
    if (loadedNumber.isEmpty())
        throw AppError(QStringLiteral("aucune mission n'est chargée pour la modification ; annulez puis sélectionnez la mission à modifier"));
    RowLocator rows(m_ds);
    locate(rows, loadedNumber);
    m_ds.edit();
    MissionRecord changed = record;
    // The number is forced back to the loaded one, so an edited number field cannot rename the
    // order.
    changed.number = loadedNumber;
    writePending(changed);
}

void MissionStore::remove(const QString& number) {
    RowLocator rows(m_ds);
    locate(rows, number);
    m_ds.deleteRecord();
}

void MissionStore::locate(RowLocator& rows, const QString& number) {
    // A closed dataset is reported by its name before any search.
    if (!m_ds.active()) throw AppError(QStringLiteral("%1 : l'ensemble de données est fermé").arg(m_ds.name()));
    if (rows.locate(QStringLiteral("N_MISSION"), number)) return;
    throw AppError(QStringLiteral("La mission n° %1 n'existe plus dans la base").arg(number));
}

void MissionStore::writePending(const MissionRecord& record) {
    try {
        record.assignTo(m_ds);
        m_ds.post();
    } catch (...) {
        m_ds.cancel();
        throw;
    }
}
