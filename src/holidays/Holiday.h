#pragma once
#include <QDate>
#include <QString>

// A public holiday of the office's calendar, one row of JOURS_FERIES.
struct Holiday {
    qint64 id = 0;            // 0 until stored
    QDate date;
    QString label;            // French
    QString labelArabic;
    bool religious = false;   // its date follows the Islamic calendar; fixed (civil) otherwise
    bool confirmed = false;   // a proposed religious date waits for the sighting of the moon
    QString code;             // the proposal it came from ("AID_FITR_1/1447"); empty for one entered by hand
    bool operator==(const Holiday&) const = default;
};
