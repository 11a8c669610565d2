/*
 * Checks the statement dialog's input in a fixed order and turns input that passes into a month, a
 * year and an allowance. read runs the same checks first, so it only parses input that
 * firstFailure accepts.
 */
#include "monthly/StatementParameters.h"
#include "text/IntegerText.h"
#include "data/AppError.h"
#include "monthly/TransportAllowance.h"
#include <cmath>
#include <limits>

std::optional<StatementParameters::Failure> StatementParameters::firstFailure(const Input& in) {
    // A year with too many digits to be a number is out of the range as well: it gets
    // the range message rather than a conversion error.
    const std::optional<int> year = IntegerText::read(in.yearText);
    const std::optional<QString> allowance = TransportAllowance::failure(in.allowanceText);
    struct Check {
        bool failed;
        Field field;
        const char16_t* message;
    };
    // The order matters: month, empty year, empty allowance, then the year's range.
    // TransportAllowance's own failure is reported only after all of these, so an empty year
    // together with a bad allowance reports the year.
    const Check checks[] = {
        {in.monthIndex < 0 || in.monthIndex > 11, Field::Month, u"Veuillez sélectionner un mois"},
        {in.yearText.trimmed().isEmpty(), Field::Year, u"Veuillez saisir l'année"},
        {in.allowanceText.trimmed().isEmpty(), Field::Allowance, u"Veuillez saisir la valeur du panier transport"},
        {!year || *year < kFirstYear || *year > kLastYear, Field::Year,
         u"Année invalide. Veuillez saisir une année entre 2000 et 2100"},
    };
    for (const Check& c : checks)
        if (c.failed) return Failure{c.field, QString::fromUtf16(c.message)};
    if (allowance) return Failure{Field::Allowance, *allowance};
    return std::nullopt;
}

StatementParameters StatementParameters::read(const Input& in) {
    if (const auto failure = firstFailure(in)) throw AppError(failure->message);
    StatementParameters p;
    // monthIndex 0 to 11 becomes month 1 to 12.
    p.month = in.monthIndex + 1;
    // firstFailure has already read this year within range, so the optional holds a value.
    p.year = *IntegerText::read(in.yearText);
    p.allowance = TransportAllowance::read(in.allowanceText);
    return p;
}
