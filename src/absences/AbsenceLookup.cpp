/*
 * Each look-up runs one query on its table and reads the first row it returns, or gives no value
 * when there is none. The WHERE clause comes from KeyForms::equals, which is given the matching
 * key set of the AbsenceKeys when one was passed, and null otherwise.
 */
#include "absences/AbsenceLookup.h"
#include "absences/AbsenceKeys.h"
#include "data/Regional.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"

namespace {

// A stored date becomes the regional short date, with the time added only when it is not midnight.
// A value that does not convert to a date and time is shown as its own text.
QString defaultDateText(const QVariant& stored) {
    const QDateTime dt = SqlValue::toDateTime(stored);
    if (!dt.isValid()) return stored.toString();
    QString text = Regional::locale().toString(dt.date(), QLocale::ShortFormat);
    if (dt.time() != QTime(0, 0)) text += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

} // namespace

std::optional<AbsenceLookup::Employee> AbsenceLookup::employee(const QString& matricule) const {
    const KeyCondition who = KeyForms::equals(m_keys ? &m_keys->employees : nullptr, QStringLiteral("MATRICULE"),
                                              QStringLiteral("Matricule"), matricule);
    SqlQuery q(m_conn, QStringLiteral("SELECT NOM, PRENOM, DATE_DE_NAISSANCE, REGIME FROM SALARIES WHERE ") + who.sql);
    q.bindAll(who.params);
    if (!q.next()) return std::nullopt;
    Employee e;
    e.nom = q.textValue(0);
    e.prenom = q.textValue(1);
    // A null birth date stays empty rather than going through the date conversion.
    e.dateNaissance = q.isNull(2) ? QString() : defaultDateText(q.value(2));
    e.regime = q.textValue(3);
    return e;
}

std::optional<AbsenceLookup::Nature> AbsenceLookup::nature(const QString& code) const {
    const KeyCondition which = KeyForms::equals(m_keys ? &m_keys->natures : nullptr, QStringLiteral("CODE_NA"),
                                                QStringLiteral("Code"), code);
    SqlQuery q(m_conn, QStringLiteral("SELECT LIBELLE_NA, DUPLICATE FROM NATURE_ABS WHERE ") + which.sql);
    q.bindAll(which.params);
    if (!q.next()) return std::nullopt;
    Nature n;
    n.libelle = q.textValue(0);
    n.duplicate = q.intValue(1) != 0;
    return n;
}
