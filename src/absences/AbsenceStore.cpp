#include "absences/AbsenceStore.h"
#include "data/AppError.h"
#include "data/DatabaseRules.h"
#include "data/SqlQuery.h"
#include "data/TableDataset.h"

namespace {
const QString kDate = QStringLiteral("DATE");
}

std::optional<qlonglong> AbsenceStore::storedId(const QString& matricule, const QDateTime& date) const {
    if (!m_table.connection()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    SqlQuery q(*m_table.connection(), QStringLiteral("SELECT ID FROM ABSSENCES WHERE MATRICULE_SA = :Matricule COLLATE FRENCH_NOCASE "
                                                     "AND [DATE] = :DateAbs ORDER BY ID"));
    q.bind(QStringLiteral("Matricule"), matricule);
    q.bind(QStringLiteral("DateAbs"), date);
    if (!q.next()) return std::nullopt;
    return q.intValue(0);
}

bool AbsenceStore::locate(const QString& matricule, const QDateTime& date) {
    m_table.setFiltered(false);
    // The database says whether the absence is still there: the table's copy may still hold
    // a row another program (or a restore) deleted since it was read, or lack one written since.
    const std::optional<qlonglong> id = storedId(matricule, date);
    if (!id) return false;
    const QString key = QStringLiteral("ID");
    if (m_table.locate(key, *id)) return true;
    m_table.refresh();
    return m_table.locate(key, *id);
}

void AbsenceStore::writePending(const Absence& a, const AbsenceRules::Absence& checked) {
    try {
        m_table.fieldByName(QStringLiteral("MATRICULE_SA")).setAsString(a.matricule);
        m_table.fieldByName(QStringLiteral("CODE_NA")).setAsString(a.code);
        m_table.fieldByName(kDate).setAsDateTime(QDateTime(a.date, QTime(0, 0)));
        m_table.fieldByName(QStringLiteral("ABS")).setAsFloat(a.amount);
        m_table.post();
    } catch (const AppError& e) {
        m_table.cancel();
        refuseInTheRulesWords(e, checked);
        throw;
    } catch (...) {
        m_table.cancel();
        throw;
    }
}

// Another clerk saved first, between the rules' check and this write: the database keeps
// the rule, and the clerk reads the rule's own message.
void AbsenceStore::refuseInTheRulesWords(const AppError& e, const AbsenceRules::Absence& a) const {
    const BrokenRule broken = brokenRule(e);
    if (broken.rule == DatabaseRule::NatureHeldOnce)
        throw RuleRefusal(withServerDetail(AbsenceRules::heldOnceMessage(a.code), broken));
    if (broken.rule != DatabaseRule::OneAbsenceADay) return;
    QString existing;
    try {
        if (m_table.connection()) existing = AbsenceRules(*m_table.connection()).codeOnSameDay(a).value_or(QString());
    } catch (const AppError&) {
        // The message still says what was refused.
    }
    throw RuleRefusal(withServerDetail(AbsenceRules::sameDayMessage(a.date, a.matricule, existing), broken));
}

void AbsenceStore::add(const Absence& absence) {
    m_table.append();
    writePending(absence, {absence.matricule, absence.code, absence.date, false, {}, {}});
}

bool AbsenceStore::modify(const QString& loadedMatricule, const QDateTime& loadedDate, const Absence& absence) {
    if (!locate(loadedMatricule, loadedDate)) return false;
    m_table.edit();
    writePending(absence, {absence.matricule, absence.code, absence.date, true, loadedMatricule, loadedDate});
    return true;
}

void AbsenceStore::remove(const QString& matricule, const QDateTime& date) {
    if (!locate(matricule, date)) throw AppError(QStringLiteral("Enregistrement non trouvé pour suppression"));
    m_table.deleteRecord();
}
