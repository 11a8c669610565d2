/*
 * Applies the two corrections in order on a copy, flagging each. The date comes first because it
 * can turn the period into one day, which the time check then catches.
 */
#include "missions/MissionPeriod.h"

MissionPeriod::Adjusted MissionPeriod::keptConsistent() const {
    Adjusted a{*this};
    if (a.period.endsBeforeItStarts()) {
        a.period.endDate = a.period.startDate;
        a.endDateMoved = true;
    }
    if (a.period.timesOutOfOrder()) {
        a.period.endTime = a.period.startTime.addSecs(3600);
        a.endTimeMoved = true;
    }
    return a;
}

QString MissionPeriod::endDateMovedMessage() { return QStringLiteral("La date de fin ne peut pas être antérieure"); }
