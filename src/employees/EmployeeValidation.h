#pragma once
#include <QDate>
#include <QString>
#include <optional>

// The checks made before an employee is saved, in their fixed order; the first that
// fails names its message and the field that takes the focus.
namespace EmployeeValidation {

enum class Field { Matricule, Nom, Prenom, Sexe, DateEntree, DateSortie, SitFam, Regime, CentreDeFrais, Fonction, Categorie, TypeContrat };

struct Input {
    QString matricule;
    QString nom;
    QString prenom;
    bool sexeChosen = false;
    QDate dateEntree;    // invalid: none stored
    QDate dateSortie;    // invalid: none (an active employee)
    bool sitFamChosen = false;
    bool regimeChosen = false;
    bool centreDeFraisChosen = false;
    bool fonctionChosen = false;
    bool categorieChosen = false;
    bool typeContratChosen = false;
};

struct Failure {
    Field field;
    QString message;
};

std::optional<Failure> firstFailure(const Input& input, const QDate& today);

} // namespace EmployeeValidation
