#include "absences/AbsenceStore.h"
#include "data/AppError.h"
#include "data/SqlValue.h"
#include "data/TableDataset.h"

namespace {
const QString kMatricule = QStringLiteral("MATRICULE_SA");
const QString kDate = QStringLiteral("DATE");
}

bool AbsenceStore::locate(const QString& matricule, const QDateTime& date) {
    m_table.setFiltered(false);
    const QVariantList key{matricule, SqlValue::dateTimeText(date)};
    const QString fields = kMatricule + u';' + kDate;
    if (m_table.locate(fields, key)) return true;
    m_table.refresh();   // the row may have been written since the table was read
    return m_table.locate(fields, key);
}

void AbsenceStore::writePending(const Absence& a) {
    try {
        m_table.fieldByName(kMatricule).setAsString(a.matricule);
        m_table.fieldByName(QStringLiteral("CODE_NA")).setAsString(a.code);
        m_table.fieldByName(kDate).setAsDateTime(QDateTime(a.date, QTime(0, 0)));
        m_table.fieldByName(QStringLiteral("ABS")).setAsFloat(a.amount);
        m_table.post();
    } catch (...) {
        m_table.cancel();
        throw;
    }
}

void AbsenceStore::add(const Absence& absence) {
    m_table.append();
    writePending(absence);
}

bool AbsenceStore::modify(const QString& loadedMatricule, const QDateTime& loadedDate, const Absence& absence) {
    if (!locate(loadedMatricule, loadedDate)) return false;
    m_table.edit();
    writePending(absence);
    return true;
}

void AbsenceStore::remove(const QString& matricule, const QDateTime& date) {
    if (!locate(matricule, date)) throw AppError(QStringLiteral("Enregistrement non trouvé pour suppression"));
    m_table.deleteRecord();
}
