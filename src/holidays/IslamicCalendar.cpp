/*
 * Converts between Gregorian dates and Umm al-Qura Hijri years with ICU, building a new pair of
 * calendars on each call, both in UTC. toGregorian sets the Hijri fields and reads the Gregorian
 * fields of the same instant; hijriYear does the reverse. Any ICU failure yields an invalid date
 * or 0.
 */
#include "holidays/IslamicCalendar.h"
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <memory>

namespace IslamicCalendar {

namespace {

// Both calendars count in UTC, so a day never shifts with a time zone's changes.
const icu::TimeZone& utc() {
    // Static, so it is created once and shared by every calendar made afterwards.
    static const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
    return *zone;
}

std::unique_ptr<icu::Calendar> ummAlQura() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> c(icu::Calendar::createInstance(utc(), icu::Locale("@calendar=islamic-umalqura"), status));
    // A failed creation returns null, and both conversions then give their invalid result.
    return U_SUCCESS(status) ? std::move(c) : nullptr;
}

std::unique_ptr<icu::GregorianCalendar> gregorian() {
    UErrorCode status = U_ZERO_ERROR;
    auto c = std::make_unique<icu::GregorianCalendar>(utc(), status);
    return U_SUCCESS(status) ? std::move(c) : nullptr;
}

} // namespace

QDate toGregorian(int hijriYear, int month, int day) {
    auto islamic = ummAlQura();
    auto civil = gregorian();
    if (!islamic || !civil) return {};
    UErrorCode status = U_ZERO_ERROR;
    // A calendar starts out at the current time; clearing it keeps fields not set below from
    // coming from today.
    islamic->clear();
    islamic->set(UCAL_EXTENDED_YEAR, hijriYear);
    // ICU months count from 0, so month 1 (Muharram) becomes 0. The extended year counts years
    // without eras.
    islamic->set(UCAL_MONTH, month - 1);
    islamic->set(UCAL_DATE, day);
    const UDate instant = islamic->getTime(status);
    civil->setTime(instant, status);
    const int y = civil->get(UCAL_EXTENDED_YEAR, status);
    const int m = civil->get(UCAL_MONTH, status) + 1;
    const int d = civil->get(UCAL_DATE, status);
    // status collects every call above, so a failure in any of them gives an invalid date.
    return U_SUCCESS(status) ? QDate(y, m, d) : QDate();
}

int hijriYear(const QDate& date) {
    auto islamic = ummAlQura();
    auto civil = gregorian();
    if (!islamic || !civil || !date.isValid()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    civil->clear();
    civil->set(UCAL_EXTENDED_YEAR, date.year());
    civil->set(UCAL_MONTH, date.month() - 1);
    civil->set(UCAL_DATE, date.day());
    islamic->setTime(civil->getTime(status), status);
    const int year = islamic->get(UCAL_EXTENDED_YEAR, status);
    return U_SUCCESS(status) ? year : 0;
}

} // namespace IslamicCalendar
