/*
 * Computes one employee's leave period by period from plain inputs. periods() picks the first
 * period's start, then walks year by year to the last counted day. It prorates rights with
 * monthsWorked() and sums the leave in the map keyed by year*100+month. Each period's closing
 * becomes the next one's opening, and current() returns the last closing.
 */
#include "leave/LeaveBalance.h"
#include <algorithm>
#include <cmath>

namespace LeaveBalance {

QString label(const Period& p) {
    // A period starting in January stays within one calendar year, so it gets a single year.
    if (p.start.year() == p.end.year()) return QString::number(p.start.year());
    return QStringLiteral("%1-%2").arg(p.start.year()).arg(p.end.year());
}

double rounded(double days) { return std::round(days * 100.0) / 100.0; }

QDate periodStart(const QDate& day, int firstMonth) {
    // With firstMonth 7, 15 March 2026 falls before July, so its period starts on 1 July 2025.
    const int year = day.month() >= firstMonth ? day.year() : day.year() - 1;
    return QDate(year, firstMonth, 1);
}

double monthsWorked(const QDate& from, const QDate& to) {
    double months = 0;
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) {
        const QDate last = m.addMonths(1).addDays(-1);
        const QDate a = std::max(m, from), b = std::min(last, to);
        const qint64 days = a.daysTo(b) + 1;
        // Example: from 10 June, 21 of June's 30 days are counted, giving 0.7.
        months += days == m.daysInMonth() ? 1.0 : double(days) / m.daysInMonth();
    }
    return months;
}

namespace {
QDate firstLeave(const QMap<int, double>& taken) {
    // Map keys are ordered chronologically, so the first non-zero month is the earliest one with
    // leave.
    for (auto it = taken.begin(); it != taken.end(); ++it)
        if (it.value() != 0) return QDate(it.key() / 100, it.key() % 100, 1);
    return {};
}
}

std::vector<Period> periods(const Input& in) {
    const int first = std::clamp(in.firstMonth, 1, 12);
    QDate start;
    if (in.openingYear > 0) start = QDate(in.openingYear, first, 1);
    else if (in.entry.isValid()) start = periodStart(in.entry, first);
    else if (const QDate leave = firstLeave(in.takenByMonth); leave.isValid()) start = periodStart(leave, first);
    else start = periodStart(in.asOf, first);

    const QDate last = in.exit.isValid() ? std::min(in.exit, in.asOf) : in.asOf;
    std::vector<Period> out;
    double carried = in.openingDays;
    for (QDate s = start; s <= last; s = s.addYears(1)) {
        Period p;
        p.start = s;
        p.end = s.addYears(1).addDays(-1);
        p.opening = carried;
        const QDate from = in.entry.isValid() ? std::max(s, in.entry) : s;
        const QDate to = std::min(p.end, last);
        // When entry comes after the period's counted days, from passes to and the rights stay 0.
        if (from <= to) p.rights = rounded(in.daysPerMonth * monthsWorked(from, to));
        // Takes the keys from the period's first month to its last, e.g. 202507 to 202606 for a
        // period starting in July 2025.
        for (auto it = in.takenByMonth.lowerBound(s.year() * 100 + s.month());
             it != in.takenByMonth.end() && it.key() <= p.end.year() * 100 + p.end.month(); ++it)
            p.taken += it.value();
        p.taken = rounded(p.taken);
        p.closing = rounded(p.opening + p.rights - p.taken);
        carried = p.closing;
        out.push_back(p);
    }
    return out;
}

double current(const Input& input) {
    const std::vector<Period> all = periods(input);
    return all.empty() ? rounded(input.openingDays) : all.back().closing;
}

} // namespace LeaveBalance
