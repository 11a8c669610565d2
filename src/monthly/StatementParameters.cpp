#include "monthly/StatementParameters.h"
#include "core/DecimalText.h"
#include "core/IntegerText.h"
#include "data/AppError.h"
#include <cmath>
#include <limits>

namespace {

// The allowance box takes digits only; the text is still read as a decimal number, and
// one too long to be a finite number is not a number at all.
std::optional<double> readAllowance(const QString& text) {
    const double value = DecimalText::parse(text, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(value)) return std::nullopt;
    return value;
}

} // namespace

std::optional<StatementParameters::Failure> StatementParameters::firstFailure(const Input& in) {
    // A year with too many digits to be a number is out of the range as well: it gets
    // the range message rather than a conversion error.
    const std::optional<int> year = IntegerText::read(in.yearText);
    const std::optional<double> allowance = readAllowance(in.allowanceText);
    struct Check {
        bool failed;
        Field field;
        const char16_t* message;
    };
    const Check checks[] = {
        {in.monthIndex < 0 || in.monthIndex > 11, Field::Month, u"Veuillez sélectionner un mois"},
        {in.yearText.trimmed().isEmpty(), Field::Year, u"Veuillez saisir l'année"},
        {in.allowanceText.trimmed().isEmpty(), Field::Allowance, u"Veuillez saisir la valeur du panier transport"},
        {!year || *year < kFirstYear || *year > kLastYear, Field::Year,
         u"Année invalide. Veuillez saisir une année entre 2000 et 2100"},
        {!allowance, Field::Allowance, u"La valeur du panier transport doit être un nombre"},
        {allowance && *allowance <= 0, Field::Allowance, u"La valeur du panier transport doit être supérieure à 0"},
    };
    for (const Check& c : checks)
        if (c.failed) return Failure{c.field, QString::fromUtf16(c.message)};
    return std::nullopt;
}

StatementParameters StatementParameters::read(const Input& in) {
    if (const auto failure = firstFailure(in)) throw AppError(failure->message);
    StatementParameters p;
    p.month = in.monthIndex + 1;
    p.year = *IntegerText::read(in.yearText);
    p.allowance = *readAllowance(in.allowanceText);
    return p;
}
