#pragma once
#include <QDateTime>

// "Now" and "today" for the whole program; tests fix them.
namespace Clock {

QDateTime now();
QDate today();
void setFixed(const QDateTime& dt);   // invalid date-time returns to the system clock
QDateTime fixedTime();                // invalid when the system clock runs

} // namespace Clock
