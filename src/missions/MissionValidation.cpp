/*
 * Decides whether a mission order may be saved: four conditions in a fixed order, the first true
 * one giving the field to focus and its French message.
 */
#include "missions/MissionValidation.h"

namespace MissionValidation {

std::optional<Failure> firstFailure(const Input& in) {
    struct Check {
        bool failed;
        Field field;
        const char16_t* message;
    };
    // Blank-only text counts as empty, since both strings are trimmed first.
    const Check checks[] = {
        {in.matricule.trimmed().isEmpty(), Field::Matricule, u"Veuillez saisir le matricule"},
        {in.lieu.trimmed().isEmpty(), Field::Lieu, u"Veuillez saisir le lieu de mission"},
        {in.period.endsBeforeItStarts(), Field::DateDebut, u"La date de début doit être antérieure à la date de fin"},
        {in.period.timesOutOfOrder(), Field::HeureDebut, u"L'heure de début doit être antérieure à l'heure de fin"},
    };
    for (const Check& c : checks)
        if (c.failed) return Failure{c.field, QString::fromUtf16(c.message)};
    return std::nullopt;
}

} // namespace MissionValidation
