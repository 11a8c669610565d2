/*
 * Checks HolidayProposal::forYear, the holidays proposed for a Gregorian year, and the
 * IslamicCalendar conversions it rests on. Civil holidays have fixed dates and come confirmed,
 * with codes ending in the Gregorian year; religious ones follow the tabulated calendar and wait
 * for confirmation, with codes ending in the year of that calendar. A year's list is sorted by
 * date, holds each code once and is empty outside the years the calendars cover.
 */
#include "holidays/HolidayProposal.h"
#include "holidays/IslamicCalendar.h"
#include <gtest/gtest.h>
#include <QSet>

namespace {

// Linear search by code; returns nullptr when the year's list lacks it.
const Holiday* find(const std::vector<Holiday>& all, const QString& code) {
    for (const Holiday& h : all)
        if (h.code == code) return &h;
    return nullptr;
}

// Dates of the Umm al-Qura calendar as published (Saudi Arabia), which ICU tabulates.
struct Religious {
    int year;
    const char* code;
    QDate date;
};
// Each entry names the Gregorian year to propose and the day that holiday must fall on within it.
const Religious kReligious[] = {
    {2024, "AID_FITR_1/1445", QDate(2024, 4, 10)},  {2024, "AID_FITR_2/1445", QDate(2024, 4, 11)},
    {2024, "AID_ADHA_1/1445", QDate(2024, 6, 16)},  {2024, "AWAL_MOHARRAM/1446", QDate(2024, 7, 7)},
    {2024, "ACHOURA/1446", QDate(2024, 7, 16)},     {2024, "MAWLID/1446", QDate(2024, 9, 15)},
    {2026, "AID_FITR_1/1447", QDate(2026, 3, 20)},  {2026, "AID_ADHA_1/1447", QDate(2026, 5, 27)},
    {2026, "AID_ADHA_2/1447", QDate(2026, 5, 28)},  {2026, "AWAL_MOHARRAM/1448", QDate(2026, 6, 16)},
    // Twice in one Gregorian year: the Hijri year is eleven days shorter.
    {2008, "AWAL_MOHARRAM/1429", QDate(2008, 1, 10)}, {2008, "AWAL_MOHARRAM/1430", QDate(2008, 12, 29)},
};

TEST(HolidayProposal, ReligiousHolidaysFallOnTheUmmAlQuraDatesAndWaitForConfirmation) {
    for (const Religious& r : kReligious) {
        const auto all = HolidayProposal::forYear(r.year);
        // Codes are looked up exactly as written, so the year after the slash must match the one
        // forYear assigns.
        const Holiday* h = find(all, QLatin1String(r.code));
        ASSERT_NE(h, nullptr) << r.code;
        EXPECT_EQ(h->date, r.date) << r.code;
        EXPECT_TRUE(h->religious) << r.code;
        EXPECT_FALSE(h->confirmed) << r.code;
        EXPECT_FALSE(h->label.isEmpty());
        EXPECT_FALSE(h->labelArabic.isEmpty());
    }
}

TEST(HolidayProposal, CivilHolidaysAreFixedAndConfirmedEveryYear) {
    // The two ends of the accepted range and one year between them.
    for (int year : {1900, 2025, 2100}) {
        const auto all = HolidayProposal::forYear(year);
        const std::pair<const char*, QDate> civil[] = {
            {"NOUVEL_AN", QDate(year, 1, 1)},       {"YENNAYER", QDate(year, 1, 12)}, {"FETE_TRAVAIL", QDate(year, 5, 1)},
            {"INDEPENDANCE", QDate(year, 7, 5)}, {"REVOLUTION", QDate(year, 11, 1)}};
        for (const auto& [code, date] : civil) {
            // Civil codes join the holiday's name and the Gregorian year after a slash, e.g.
            // NOUVEL_AN/2025.
            const Holiday* h = find(all, QStringLiteral("%1/%2").arg(QLatin1String(code)).arg(year));
            ASSERT_NE(h, nullptr) << code << " " << year;
            EXPECT_EQ(h->date, date);
            EXPECT_FALSE(h->religious);
            EXPECT_TRUE(h->confirmed);
        }
    }
}

TEST(HolidayProposal, AYearHoldsEachHolidayOnceSortedByDateAndTwoHolidaysMayShareADay) {
    for (int year = 2000; year <= 2040; ++year) {
        const auto all = HolidayProposal::forYear(year);
        QSet<QString> codes;
        for (size_t i = 0; i < all.size(); ++i) {
            // A holiday pushed past the year's end must belong to the next year's list, not this
            // one.
            EXPECT_EQ(all[i].date.year(), year);
            if (i > 0) {
                // Equal dates are allowed, so two holidays may share a day; dates must only never
                // go backwards.
                EXPECT_LE(all[i - 1].date, all[i].date);
            }
            EXPECT_FALSE(codes.contains(all[i].code)) << qPrintable(all[i].code);
            codes.insert(all[i].code);
        }
        // Five civil holidays and seven religious ones, one of which may come twice or be
        // pushed into the next year.
        EXPECT_GE(all.size(), size_t(11)) << year;
        EXPECT_LE(all.size(), size_t(14)) << year;
    }
    // In 2025 Achoura fell on Independence Day: both are proposed.
    const auto y2025 = HolidayProposal::forYear(2025);
    EXPECT_EQ(find(y2025, QStringLiteral("ACHOURA/1447"))->date, QDate(2025, 7, 5));
    EXPECT_EQ(find(y2025, QStringLiteral("INDEPENDANCE/2025"))->date, QDate(2025, 7, 5));
}

TEST(HolidayProposal, YearsOutsideTheCalendarsRangeProposeNothing) {
    // One year on each side of the range 1900 to 2100, the same range the store and tolve-cli
    // accept.
    EXPECT_TRUE(HolidayProposal::forYear(1899).empty());
    EXPECT_TRUE(HolidayProposal::forYear(2101).empty());
}

TEST(IslamicCalendar, ADateGoesToItsHijriYearAndBack) {
    // Steps a week at a time over three Gregorian years, so each Hijri month is hit several times.
    for (QDate d(2020, 1, 1); d.year() < 2023; d = d.addDays(7)) {
        const int hijri = IslamicCalendar::hijriYear(d);
        const QDate first = IslamicCalendar::toGregorian(hijri, 1, 1);
        const QDate next = IslamicCalendar::toGregorian(hijri + 1, 1, 1);
        EXPECT_LE(first, d);
        EXPECT_GT(next, d);
        // Consecutive first days of the Hijri year must be 353 to 356 days apart.
        EXPECT_GE(first.daysTo(next), 353);
        EXPECT_LE(first.daysTo(next), 356);
    }
}

} // namespace
