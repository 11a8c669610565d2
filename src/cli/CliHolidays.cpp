/*
 * Prints one year's holidays as a CSV or JSON table, and first proposes the year's holidays
 * through HolidayStore when --propose is given. Options are parsed and checked before the database
 * is opened, so a bad --year or --format fails without touching the data. The rows are then read
 * with ofYear, and each one is mapped to the five columns declared in fields.
 */
#include "cli/CliCommands.h"
#include "cli/CliTable.h"
#include "data/Connection.h"
#include "holidays/HolidayProposal.h"
#include "holidays/HolidayStore.h"

int cliHolidays(const QStringList& args, QTextStream& out) {
    const char* synopsis = "holidays (--db PATH | --server CONN) --year Y [--propose] [--format csv|json]";
    const auto o = CliSupport::parse(args, {"db", "server", "year", "format"}, {"propose"});
    CliTable::require(o, {"year"}, synopsis);
    // The year must fall between HolidayProposal::kFirstYear and kLastYear, which are the bounds
    // handed to intOption.
    const int year = CliSupport::intOption(o, "year", 0, HolidayProposal::kFirstYear, HolidayProposal::kLastYear);
    const CliTable::Format format = CliTable::formatOption(o);
    Connection c;
    CliSupport::openDatabase(o, c, QString::fromUtf8(synopsis));
    HolidayStore store(c);
    // As the window's "Proposer l'année": what the year already holds is left as it is.
    if (o.has("propose")) store.propose(year);
    const std::vector<Holiday> holidays = store.ofYear(year);
    const QList<FieldDef> fields = {{QStringLiteral("DATE"), FieldType::String, false},
                                    {QStringLiteral("LIBELLE"), FieldType::String, false},
                                    {QStringLiteral("LIBELLE_A"), FieldType::String, false},
                                    {QStringLiteral("TYPE"), FieldType::String, false},
                                    {QStringLiteral("CONFIRME"), FieldType::Boolean, false}};
    CliTable::writeTable(out, format, fields, holidays.size(), [&](size_t i) {
        const Holiday& h = holidays[i];
        // Values follow the order of fields: the date as ISO text, then both labels, then TYPE as
        // religieux or fixe from the religious flag. CONFIRME stays a bool, so JSON prints true or
        // false.
        return std::vector<QVariant>{h.date.toString(Qt::ISODate), h.label, h.labelArabic,
                                     h.religious ? QStringLiteral("religieux") : QStringLiteral("fixe"), h.confirmed};
    });
    return 0;
}
