#pragma once
#include <QString>

class Dataset;
class RowLocator;
struct MissionRecord;

// Writes mission orders through the shared table FDTableMISSION. Each operation
// finds its order by number wherever the list's cursor stands, and leaves the
// dataset browsing: a failure is an AppError raised after the pending row was
// cancelled, so the database and the list keep their previous state.
class MissionStore {
public:
    explicit MissionStore(Dataset& missions) : m_ds(missions) {}

    bool exists(const QString& number) const;

    // Appends a new order; a number already stored is refused.
    void add(const MissionRecord& record);
    // Writes over the order numbered loadedNumber; its number never changes. Refused
    // when no order is loaded (an empty number) or when that order no longer exists.
    void modify(const QString& loadedNumber, const MissionRecord& record);
    // Deletes the order with that number.
    void remove(const QString& number);

private:
    void locate(RowLocator& rows, const QString& number);
    void writePending(const MissionRecord& record);
    Dataset& m_ds;
};
