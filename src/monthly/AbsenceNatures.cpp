/*
 * Loads every row of NATURE_ABS into memory once and answers look-ups by code with the database's
 * text comparison. find scans the whole list. findUtf8 sits in front of it for codes read raw from
 * absence rows: it remembers each spelling met with its result, so a repeated code costs a pass
 * over the few spellings seen rather than a UTF-8 decode and a full scan.
 */
#include "monthly/AbsenceNatures.h"
#include "data/SqlValue.h"
#include "data/RowReader.h"
#include <cstring>
#include <string_view>

// Only texts that compareText finds equal to "Heures" or "Jours" give a unit; null and any other
// text give Other.
AbsenceNature::Unit AbsenceNatures::unitKind(const QVariant& unit) {
    if (unit.isNull()) return AbsenceNature::Unit::Other;
    const QString u = unit.toString();
    if (SqlValue::compareText(u, QStringLiteral("Heures")) == 0) return AbsenceNature::Unit::Hours;
    if (SqlValue::compareText(u, QStringLiteral("Jours")) == 0) return AbsenceNature::Unit::Days;
    return AbsenceNature::Unit::Other;
}

AbsenceNatures AbsenceNatures::load(Connection& c) {
    AbsenceNatures result;
    RowReader q(c, "SELECT CODE_NA, LIBELLE_NA, UNITE, EST_VRAI_ABSENCE, RETIRE_PANIER, SEUIL_PANIER FROM NATURE_ABS");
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

namespace {

// A code of up to seven bytes packed with its length into one number (never 0).
quint64 packed(std::string_view code) {
    // A code longer than seven bytes gets 0, and its entries are then told apart by their stored
    // spelling.
    if (code.size() > 7) return 0;
    quint64 p = 0;
    std::memcpy(&p, code.data(), code.size());
    // The length plus one in the top byte keeps every short code non-zero, the empty one included,
    // and tells "AB" from "AB" followed by a zero byte.
    return p | quint64(code.size() + 1) << 56;
}

} // namespace

int AbsenceNatures::findUtf8(const char* code, int bytes) {
    if (!code) return -1;
    const std::string_view key(code, size_t(bytes));
    const quint64 p = packed(key);
    for (const Seen& s : m_seen)
        if (s.packed == p && (p != 0 || s.spelling == key)) return s.index;
    const int index = find(QString::fromUtf8(code, bytes));
    // Misses are remembered too, with index -1.
    m_seen.push_back({p, std::string(key), index});
    return index;
}
