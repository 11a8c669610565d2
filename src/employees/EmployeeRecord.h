#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class Dataset;

// One employee (a row of SALARIES) as the register's fields hold it. Dates and the
// Block choice are optional because a stored row may leave them empty.
struct EmployeeRecord {
    QString matricule;
    QString nom;
    QString prenom;
    QString nomA;
    QString prenomA;
    std::optional<QDate> dateNaissance;
    QString lieuNaissance;
    QString lieuNaissanceA;
    QString sexe;
    QString adresse;
    QString adresseA;
    QString ville;
    QString villeA;
    std::optional<QDate> dateEntree;
    std::optional<QDate> dateSortie;   // empty: the employee is active
    QString sitFam;
    QString regime;
    QString centreDeFrais;
    QString fonction;
    QString categorie;
    QString typeContrat;
    QString nbrEnfScolarise;           // as typed in its box
    std::optional<bool> block;
    QString groupeSanguin;

    // The dataset's current row.
    static EmployeeRecord fromCurrentRow(Dataset& ds);
    // Assigns every column, in the table's order of assignment; the dataset is in
    // edit or insert state. Texts are written exactly as typed.
    void assignTo(Dataset& ds) const;

    // The children count as stored: empty text gives an empty column, anything else an
    // integer, 0 when it is not one.
    static QVariant childrenCountValue(const QString& text);
};
