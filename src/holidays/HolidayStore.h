#pragma once
#include "holidays/Holiday.h"
#include <optional>
#include <vector>

class Connection;

// Reads and writes the office's public holidays (table JOURS_FERIES). Every write is
// one transaction: refused with a French AppError, it leaves the table as it was. Two
// holidays may share a day (Achoura fell on Independence Day in 2025); the same label
// twice on one day is refused. Every change the program makes to the table goes
// through insert, update, remove and propose.
class HolidayStore {
public:
    static constexpr const char* kTable = "JOURS_FERIES";

    explicit HolidayStore(Connection& c) : m_conn(c) {}

    // By date, then in the order they were entered.
    std::vector<Holiday> between(const QDate& first, const QDate& last) const;
    std::vector<Holiday> ofYear(int year) const;
    std::vector<Holiday> on(const QDate& date) const;
    std::optional<Holiday> byId(qint64 id) const;

    // Returns the holiday as stored, its id given.
    Holiday insert(const Holiday& holiday);
    // Writes `after` over the holiday read as `before`; refused when another desk changed
    // or deleted it since (the id is before's).
    Holiday update(const Holiday& before, const Holiday& after);
    void remove(const Holiday& holiday);
    // Stores the country's holidays of the year (HolidayProposal), leaving out each one
    // already there: the same proposal, wherever the clerk moved it, or the same label
    // on the same day entered by hand. Returns those added.
    std::vector<Holiday> propose(int year);

    // The text of each holiday on that day, for a status line: "Fête du Travail",
    // "Aïd el-Fitr (1er jour) (à confirmer)"; several joined by " ; ". Empty when none.
    static QString describe(const std::vector<Holiday>& holidays);

private:
    void checkWritable(const Holiday& h, qint64 ignoredId) const;
    Connection& m_conn;
};
