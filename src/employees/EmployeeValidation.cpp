/*
 * Checks a typed employee against fixed rules and reports only the first rule broken, together
 * with the field that should take the focus.
 */
#include "employees/EmployeeValidation.h"

namespace EmployeeValidation {

std::optional<Failure> firstFailure(const Input& in, const QDate& today) {
    struct Check {
        bool failed;
        Field field;
        const char16_t* message;
    };
    // Every condition is worked out first, and the order of the array decides which one is
    // reported: a missing matricule wins over a missing name.
    const Check checks[] = {
        {in.matricule.trimmed().isEmpty(), Field::Matricule, u"Le matricule est obligatoire!"},
        {in.nom.trimmed().isEmpty(), Field::Nom, u"Le nom est obligatoire!"},
        {in.prenom.trimmed().isEmpty(), Field::Prenom, u"Le prénom est obligatoire!"},
        {!in.sexeChosen, Field::Sexe, u"Le sexe est obligatoire!"},
        {in.dateEntree > today, Field::DateEntree, u"La date d'entrée ne peut pas être dans le futur!"},
        {in.dateEntree.isValid() && in.dateSortie.isValid() && in.dateSortie < in.dateEntree, Field::DateSortie,
         u"La date de sortie ne peut pas être antérieure à la date d'entrée!"},
        {!in.sitFamChosen, Field::SitFam, u"La situation familiale est obligatoire!"},
        {!in.regimeChosen, Field::Regime, u"Le régime de travail est obligatoire!"},
        {!in.centreDeFraisChosen, Field::CentreDeFrais, u"Le centre de frais est obligatoire!"},
        {!in.fonctionChosen, Field::Fonction, u"La fonction est obligatoire!"},
        {!in.categorieChosen, Field::Categorie, u"La catégorie est obligatoire!"},
        {!in.typeContratChosen, Field::TypeContrat, u"Le type de contrat est obligatoire!"},
    };
    // An invalid entry date skips the date-order test, which needs both dates valid. For example,
    // an entry on the 10th with a departure on the 9th fails on DateSortie.
    for (const Check& c : checks)
        if (c.failed) return Failure{c.field, QString::fromUtf16(c.message)};
    return std::nullopt;
}

} // namespace EmployeeValidation
