/*
 * Converts between one MISSION_ORDERS row and a MissionRecord, column by column. fromCurrentRow
 * reads the dataset's current row; assignTo writes every column back and needs that row in edit or
 * insert state.
 */
#include "missions/MissionRecord.h"
#include "data/Dataset.h"

namespace {
QString text(Dataset& ds, const char* column) { return ds.fieldByName(QLatin1String(column)).asString(); }
QDateTime dateTime(Dataset& ds, const char* column) { return ds.fieldByName(QLatin1String(column)).asDateTime(); }
} // namespace

MissionRecord MissionRecord::fromCurrentRow(Dataset& ds) {
    MissionRecord r;
    r.number = text(ds, "N_MISSION");
    r.matricule = text(ds, "MATRICULE_SA");
    r.created = dateTime(ds, "DATE_CREATION");
    r.startDate = dateTime(ds, "DATE_DB").date();
    const QDateTime end = dateTime(ds, "DATE_FN");
    // A NULL DATE_FN reads as an invalid date-time and is left as no end date, so NULL stays
    // distinct from a real date.
    if (end.isValid()) r.endDate = end.date();
    r.place = text(ds, "LIEU_MISSION");
    r.purpose = text(ds, "OBJET_MISSION");
    r.means = text(ds, "MOYENS_DISPOSTION");
    // Only the time part is kept; the stored date part is ignored.
    r.startTime = dateTime(ds, "HEURE_DB").time();
    r.endTime = dateTime(ds, "HEURE_FN").time();
    return r;
}

void MissionRecord::assignTo(Dataset& ds) const {
    ds.fieldByName(QStringLiteral("N_MISSION")).setAsString(number);
    ds.fieldByName(QStringLiteral("MATRICULE_SA")).setAsString(matricule);
    ds.fieldByName(QStringLiteral("DATE_CREATION")).setAsDateTime(created);
    // Dates are written at midnight, dropping any time of day.
    ds.fieldByName(QStringLiteral("DATE_DB")).setAsDateTime(QDateTime(startDate, QTime(0, 0)));
    if (endDate) ds.fieldByName(QStringLiteral("DATE_FN")).setAsDateTime(QDateTime(*endDate, QTime(0, 0)));
    else ds.fieldByName(QStringLiteral("DATE_FN")).clear();
    ds.fieldByName(QStringLiteral("LIEU_MISSION")).setAsString(place);
    ds.fieldByName(QStringLiteral("OBJET_MISSION")).setAsString(purpose);
    ds.fieldByName(QStringLiteral("MOYENS_DISPOSTION")).setAsString(means);
    ds.fieldByName(QStringLiteral("HEURE_DB")).setAsDateTime(storedTime(startTime));
    ds.fieldByName(QStringLiteral("HEURE_FN")).setAsDateTime(storedTime(endTime));
}

QDateTime MissionRecord::storedTime(const QTime& time) { return QDateTime(QDate(1899, 12, 30), time); }
