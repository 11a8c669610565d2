#pragma once
#include <QDate>
#include <QString>
#include <QTime>

// The dates and times of a mission order as its four pickers hold them. The end date
// counts as it stands even when its tick box is unticked.
struct MissionPeriod {
    QDate startDate;
    QDate endDate;
    QTime startTime;
    QTime endTime;

    bool operator==(const MissionPeriod&) const = default;

    bool endsBeforeItStarts() const { return startDate > endDate; }
    bool oneDay() const { return startDate == endDate; }
    // On one day, the start time must come strictly before the end time.
    bool timesOutOfOrder() const { return oneDay() && !(startTime < endTime); }

    // What a change in one of the pickers leads to: an end date before the start date
    // moves to the start date (with a message); then on one day an end time not after
    // the start time becomes the start time plus one hour, round midnight if need be
    // (23:30 gives 00:30, which the save then refuses).
    struct Adjusted;
    Adjusted keptConsistent() const;

    static QString endDateMovedMessage();
};

struct MissionPeriod::Adjusted {
    MissionPeriod period;
    bool endDateMoved = false;
    bool endTimeMoved = false;
};
