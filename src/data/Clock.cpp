/*
 * A valid fixed date-time replaces the system clock for now(), and today() follows it.
 */
#include "data/Clock.h"

namespace {
QDateTime& fixed() {
    static QDateTime dt;
    return dt;
}
}

namespace Clock {
QDateTime now() { return fixed().isValid() ? fixed() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
void setFixed(const QDateTime& dt) { fixed() = dt; }
QDateTime fixedTime() { return fixed(); }
}
