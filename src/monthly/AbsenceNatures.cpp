#include "monthly/AbsenceNatures.h"
#include "data/SqlValue.h"
#include "monthly/SqliteRows.h"

AbsenceNature::Unit AbsenceNatures::unitKind(const QVariant& unit) {
    if (unit.isNull()) return AbsenceNature::Unit::Other;
    const QString u = unit.toString();
    if (SqlValue::compareText(u, QStringLiteral("Heures")) == 0) return AbsenceNature::Unit::Hours;
    if (SqlValue::compareText(u, QStringLiteral("Jours")) == 0) return AbsenceNature::Unit::Days;
    return AbsenceNature::Unit::Other;
}

AbsenceNatures AbsenceNatures::load(Connection& c) {
    AbsenceNatures result;
    SqliteRows q(c, "SELECT CODE_NA, LIBELLE_NA, UNITE, EST_VRAI_ABSENCE, RETIRE_PANIER, SEUIL_PANIER FROM NATURE_ABS");
    while (q.next()) {
        AbsenceNature n;
        n.code = q.text(0);
        n.label = q.textValue(1);
        n.unit = q.textValue(2);
        n.unitKind = unitKind(n.unit);
        n.realAbsence = !q.isNull(3) && q.integer(3) != 0;
        n.reducesAllowance = !q.isNull(4) && q.integer(4) != 0;
        if (!q.isNull(5)) n.threshold = double(float(q.real(5)));
        result.m_natures.push_back(std::move(n));
    }
    return result;
}

int AbsenceNatures::find(const QString& code) const {
    for (size_t i = 0; i < m_natures.size(); ++i)
        if (SqlValue::compareText(m_natures[i].code, code) == 0) return int(i);
    return -1;
}

int AbsenceNatures::findUtf8(const char* code, int bytes) {
    if (!code) return -1;
    std::string key(code, size_t(bytes));
    const auto it = m_seen.find(key);
    if (it != m_seen.end()) return it->second;
    const int index = find(QString::fromUtf8(code, bytes));
    m_seen.emplace(std::move(key), index);
    return index;
}
