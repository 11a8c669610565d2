#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

class Dataset;

// One mission order (a row of MISSION_ORDERS) as the window's controls hold it.
struct MissionRecord {
    QString number;                  // N_MISSION
    QString matricule;               // MATRICULE_SA, as typed
    QDateTime created;               // DATE_CREATION
    QDate startDate;                 // DATE_DB
    std::optional<QDate> endDate;    // DATE_FN; none is NULL
    QString place;                   // LIEU_MISSION
    QString purpose;                 // OBJET_MISSION
    QString means;                   // MOYENS_DISPOSTION
    QTime startTime;                 // HEURE_DB
    QTime endTime;                   // HEURE_FN

    bool operator==(const MissionRecord&) const = default;

    // The current row of a dataset over MISSION_ORDERS. Throws AppError.
    static MissionRecord fromCurrentRow(Dataset& missions);
    // Every column, into a row in edit or insert state. Throws AppError.
    void assignTo(Dataset& missions) const;

    // Times are kept on the date-time type's day zero, as time-only values are stored.
    static QDateTime storedTime(const QTime& time);
};
