/*
 * Copies one employee between the SALARIES dataset's current row and an EmployeeRecord.
 * fromCurrentRow reads every column as text, optional dates and an optional Block choice, and
 * assignTo writes them back. Dates pass through the two helpers, so an empty or invalid column
 * becomes no date and no date becomes a null value. The children count is turned back into an
 * integer column before it is stored.
 */
#include "employees/EmployeeRecord.h"
#include "text/IntegerText.h"
#include "data/Dataset.h"
#include <QDateTime>

namespace {

std::optional<QDate> dateOf(const Field& f) {
    const QDateTime dt = f.asDateTime();
    // A null field and a field whose value is not a valid date-time both give no date; only the
    // calendar day of a valid one is kept.
    if (f.isNull() || !dt.isValid()) return std::nullopt;
    return dt.date();
}

QVariant dateValue(const std::optional<QDate>& d) {
    // A date is stored as that day at midnight; no date gives a null QVariant, which leaves the
    // column empty.
    return d ? QVariant(QDateTime(*d, QTime(0, 0))) : QVariant();
}

} // namespace

EmployeeRecord EmployeeRecord::fromCurrentRow(Dataset& ds) {
    auto text = [&ds](const char* column) { return ds.fieldByName(QLatin1String(column)).asString(); };
    EmployeeRecord r;
    r.matricule = text("MATRICULE");
    r.nom = text("NOM");
    r.prenom = text("PRENOM");
    r.nomA = text("NOM_A");
    r.prenomA = text("PRENOM_A");
    r.dateNaissance = dateOf(ds.fieldByName(QStringLiteral("DATE_DE_NAISSANCE")));
    r.lieuNaissance = text("LIEU_DE_NAISSANCE");
    r.lieuNaissanceA = text("LIEU_DE_NAISSANCE_A");
    r.sexe = text("SEXE");
    r.adresse = text("ADRESSE");
    r.adresseA = text("ADRESSE_A");
    r.ville = text("VILLE");
    r.villeA = text("VILLE_A");
    r.dateEntree = dateOf(ds.fieldByName(QStringLiteral("DATE_ENTREE")));
    r.dateSortie = dateOf(ds.fieldByName(QStringLiteral("DATE_SORTIE")));
    r.sitFam = text("SIT_FAM");
    r.regime = text("REGIME");
    r.centreDeFrais = text("CENTRE_DE_FRAIS");
    r.fonction = text("FONCTION");
    r.categorie = text("CATEGORIE");
    r.typeContrat = text("TYPE_CONTRAT");
    r.nbrEnfScolarise = text("NBR_ENF_SCOLARISE");
    const Field block = ds.fieldByName(QStringLiteral("BLOCK"));
    // A null BLOCK leaves the choice unset instead of being read as false, so the form can show no
    // selection.
    if (!block.isNull()) r.block = block.asBoolean();
    r.groupeSanguin = text("GROUPE_SANGUIN");
    return r;
}

void EmployeeRecord::assignTo(Dataset& ds) const {
    auto set = [&ds](const char* column, const QVariant& value) { ds.fieldByName(QLatin1String(column)).setValue(value); };
    set("MATRICULE", matricule);
    set("NOM", nom);
    set("PRENOM", prenom);
    set("NOM_A", nomA);
    set("PRENOM_A", prenomA);
    set("DATE_DE_NAISSANCE", dateValue(dateNaissance));
    set("LIEU_DE_NAISSANCE", lieuNaissance);
    set("LIEU_DE_NAISSANCE_A", lieuNaissanceA);
    set("SEXE", sexe);
    set("ADRESSE", adresse);
    set("ADRESSE_A", adresseA);
    set("VILLE", ville);
    set("VILLE_A", villeA);
    set("DATE_ENTREE", dateValue(dateEntree));
    set("DATE_SORTIE", dateValue(dateSortie));
    set("SIT_FAM", sitFam);
    set("REGIME", regime);
    set("CENTRE_DE_FRAIS", centreDeFrais);
    set("FONCTION", fonction);
    set("CATEGORIE", categorie);
    set("TYPE_CONTRAT", typeContrat);
    set("NBR_ENF_SCOLARISE", childrenCountValue(nbrEnfScolarise));
    // No choice is stored as "Non": the column takes no empty value, and the statement
    // and the export read a missing choice as false anyway.
    set("BLOCK", block.value_or(false));
    set("GROUPE_SANGUIN", groupeSanguin);
}

QVariant EmployeeRecord::childrenCountValue(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    // Blank text such as "   " gives a null column; other text goes through IntegerText::read, and
    // text it yields no value for is stored as 0.
    return qlonglong(IntegerText::read(text).value_or(0));
}
