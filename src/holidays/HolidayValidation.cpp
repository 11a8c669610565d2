/*
 * Runs a holiday's checks in a fixed order and returns the first that fails, naming the field to
 * go back to. The checks are a valid date, then a year inside HolidayProposal's range, then a
 * label that is not blank once trimmed.
 */
#include "holidays/HolidayValidation.h"
#include "holidays/HolidayProposal.h"

namespace HolidayValidation {

std::optional<Failure> firstFailure(const Holiday& h) {
    // Every condition is evaluated up front. The year test is guarded by isValid, so an invalid
    // date gives only the first message.
    const struct {
        bool failed;
        Field field;
        QString message;
    } checks[] = {
        {!h.date.isValid(), Field::Date, QStringLiteral("La date du jour férié n'est pas valide")},
        {h.date.isValid() && (h.date.year() < HolidayProposal::kFirstYear || h.date.year() > HolidayProposal::kLastYear), Field::Date,
         QStringLiteral("L'année doit être comprise entre %1 et %2").arg(HolidayProposal::kFirstYear).arg(HolidayProposal::kLastYear)},
        {h.label.trimmed().isEmpty(), Field::Label, QStringLiteral("Le libellé est obligatoire")},
    };
    for (const auto& c : checks)
        if (c.failed) return Failure{c.field, c.message};
    return std::nullopt;
}

} // namespace HolidayValidation
