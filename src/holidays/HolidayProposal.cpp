#include "holidays/HolidayProposal.h"
#include "holidays/IslamicCalendar.h"
#include <algorithm>

namespace HolidayProposal {

namespace {

struct Entry {
    const char* code;
    int month, day;   // Gregorian for a civil holiday, Hijri for a religious one
    const char* label;
    const char* labelArabic;
};

// Algeria's paid public holidays ("fêtes légales"), as listed by the law n° 63-278 of
// 26 July 1963 as amended (the 19th of June dropped in 2005, Yennayer added in 2018),
// for every year alike: the clerk deletes or adds what a given year's law differs by,
// and adds a day the government grants besides.
constexpr Entry kCivil[] = {
    {"NOUVEL_AN", 1, 1, "Jour de l'An", "رأس السنة الميلادية"},
    {"YENNAYER", 1, 12, "Yennayer (Nouvel An amazigh)", "رأس السنة الأمازيغية"},
    {"FETE_TRAVAIL", 5, 1, "Fête du Travail", "عيد العمال"},
    {"INDEPENDANCE", 7, 5, "Fête de l'Indépendance", "عيد الاستقلال"},
    {"REVOLUTION", 11, 1, "Fête de la Révolution", "عيد الثورة"},
};

// The religious holidays of the same law, on their Hijri dates; each Aïd is two days.
constexpr Entry kReligious[] = {
    {"AWAL_MOHARRAM", 1, 1, "Nouvel An de l'Hégire (Awal Moharram)", "رأس السنة الهجرية"},
    {"ACHOURA", 1, 10, "Achoura", "عاشوراء"},
    {"MAWLID", 3, 12, "Mawlid Ennabaoui", "المولد النبوي الشريف"},
    {"AID_FITR_1", 10, 1, "Aïd el-Fitr (1er jour)", "عيد الفطر (اليوم الأول)"},
    {"AID_FITR_2", 10, 2, "Aïd el-Fitr (2e jour)", "عيد الفطر (اليوم الثاني)"},
    {"AID_ADHA_1", 12, 10, "Aïd el-Adha (1er jour)", "عيد الأضحى (اليوم الأول)"},
    {"AID_ADHA_2", 12, 11, "Aïd el-Adha (2e jour)", "عيد الأضحى (اليوم الثاني)"},
};

Holiday holiday(const Entry& e, const QDate& date, bool religious, int year) {
    Holiday h;
    h.date = date;
    h.label = QString::fromUtf8(e.label);
    h.labelArabic = QString::fromUtf8(e.labelArabic);
    h.religious = religious;
    h.confirmed = !religious;
    // A religious holiday is named by its Hijri year, so one that comes twice in a
    // Gregorian year, or is moved across New Year, stays one holiday.
    h.code = QStringLiteral("%1/%2").arg(QLatin1String(e.code)).arg(year);
    return h;
}

} // namespace

std::vector<Holiday> forYear(int year) {
    std::vector<Holiday> all;
    if (year < kFirstYear || year > kLastYear) return all;
    for (const Entry& e : kCivil) all.push_back(holiday(e, QDate(year, e.month, e.day), false, year));
    const int first = IslamicCalendar::hijriYear(QDate(year, 1, 1));
    const int last = IslamicCalendar::hijriYear(QDate(year, 12, 31));
    for (int hijri = first; first > 0 && hijri <= last; ++hijri)
        for (const Entry& e : kReligious) {
            const QDate date = IslamicCalendar::toGregorian(hijri, e.month, e.day);
            if (date.isValid() && date.year() == year) all.push_back(holiday(e, date, true, hijri));
        }
    std::stable_sort(all.begin(), all.end(), [](const Holiday& a, const Holiday& b) { return a.date < b.date; });
    return all;
}

} // namespace HolidayProposal
