/*
 * Streams one month's absences from ABSSENCES. The constructor binds a text range from the month's
 * first day to the next month's first day; next checks each row's date parts, reading the usual
 * stored form by hand and any other form through SqlValue::parseDateTime. It returns the absence
 * with its nature index from AbsenceNatures::findUtf8 and a view of the matricule.
 */
#include "monthly/MonthAbsences.h"
#include "data/SqlValue.h"
#include "monthly/AbsenceNatures.h"
#include "data/RowReader.h"
#include <QDate>

namespace {

// Reads count decimal digits from position from; false on any other character, and value is
// written only on success.
bool digits(const char* s, int from, int count, int* value) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    *value = v;
    return true;
}

// The form the program writes, "YYYY-MM-DD HH:MM:SS", read without allocating.
bool canonicalParts(const char* s, int n, int* year, int* month, int* day) {
    // Exactly 19 bytes with the separators at their places; any other text falls through to the
    // slower parse in dateParts.
    if (n != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return false;
    int h, mi, se;
    if (!digits(s, 0, 4, year) || !digits(s, 5, 2, month) || !digits(s, 8, 2, day) || !digits(s, 11, 2, &h) ||
        !digits(s, 14, 2, &mi) || !digits(s, 17, 2, &se))
        return false;
    return h < 24 && mi < 60 && se < 60 && QDate::isValid(*year, *month, *day);
}

QByteArray firstOfMonth(int year, int month) {
    // Zero-padded, so year 5 and month 3 give "0005-03-01" and compare as text in date order.
    return QByteArray::number(year).rightJustified(4, '0') + '-' + QByteArray::number(month).rightJustified(2, '0') + "-01";
}

} // namespace

bool MonthAbsences::dateParts(const char* text, int bytes, int* year, int* month, int* day) {
    if (!text) return false;
    if (canonicalParts(text, bytes, year, month, day)) return true;
    const QDate d = SqlValue::parseDateTime(QString::fromUtf8(text, bytes)).date();
    if (!d.isValid()) return false;
    *year = d.year();
    *month = d.month();
    *day = d.day();
    return true;
}

MonthAbsences::MonthAbsences(Connection& c, int month, int year, AbsenceNatures& natures)
    : m_natures(natures), m_month(month), m_year(year) {
    // An out-of-range month or year leaves m_rows null, so next returns false at once.
    if (month < 1 || month > 12 || year < 1 || year > 9999) return;
    // Bounds without a time, so "YYYY-MM-01" alone is inside and the next month's
    // first day in any form is outside.
    m_rows = std::make_unique<RowReader>(
        c, "SELECT ID, MATRICULE_SA, [DATE], CODE_NA, ABS FROM ABSSENCES WHERE [DATE] >= ?1 AND [DATE] < ?2");
    m_rows->bindText(1, firstOfMonth(year, month));
    // December's upper bound is January of the next year.
    m_rows->bindText(2, month == 12 ? firstOfMonth(year + 1, 1) : firstOfMonth(year, month + 1));
}

MonthAbsences::~MonthAbsences() = default;

bool MonthAbsences::next(MonthAbsence& a, std::string_view& matricule, bool& matriculeIsNull) {
    if (!m_rows) return false;
    RowReader& q = *m_rows;
    while (q.next()) {
        // A null text reads as a null pointer: one call per column where it can be.
        int y, m, d;
        const char* date = q.utf8(2);
        // The range compares texts, so dates stored in another form can fall inside it; only rows
        // whose parsed year and month match are kept, and unreadable dates are skipped.
        if (!dateParts(date, date ? q.bytes(2) : 0, &y, &m, &d) || y != m_year || m != m_month) continue;
        a.id = q.integer(0);
        a.day = d;
        const char* code = q.utf8(3);
        // A null code gives nature -1.
        a.nature = m_natures.findUtf8(code, code ? q.bytes(3) : 0);
        a.amount = q.isNull(4) ? std::nullopt : std::optional<double>(q.real(4));
        const char* text = q.utf8(1);
        matriculeIsNull = text == nullptr;
        matricule = text ? std::string_view(text, size_t(q.bytes(1))) : std::string_view();
        return true;
    }
    return false;
}
