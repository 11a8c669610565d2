/*
 * Describes the six tables an import can fill, built once on first use. Each entry gives the
 * table's id, key, title, database table and ordered columns, and each column has its template
 * header, other accepted captions, kind, whether it is required, and two example values. col and
 * codeTable only assemble column lists. all() is the one list, and of, byKey and keys search or
 * walk it, so the order of its appends is the order every caller sees. The examples agree across
 * tables: the matricules and codes in Salariés and Absences are the ones the other tables'
 * examples define.
 */
#include "import/ImportTables.h"

namespace ImportTables {

namespace {
using K = ImportKind;

// The field comes as a Latin-1 C string, which holds for every field name passed here since all
// are plain ASCII; header, captions and examples are QStrings and may carry accents or Arabic.
ImportColumn col(const char* field, const QString& header, QStringList captions, K kind, bool required, QStringList examples) {
    return {QLatin1String(field), header, std::move(captions), kind, required, std::move(examples)};
}

// Builds the three columns the code tables share: code and label, both required, then an optional
// Arabic label. The code and label each accept the table's own window caption and a generic one
// ("CODE :", "LIBELLE :"). The Arabic label is headed in Arabic in the template but also accepts
// two French captions. The example lists go to the columns in order, so codes[i], labels[i] and
// arabics[i] make example row i.
QList<ImportColumn> codeTable(const char* code, const char* label, const char* arabic, const QString& codeCaption,
                              const QString& labelCaption, QStringList codes, QStringList labels, QStringList arabics) {
    return {col(code, QStringLiteral("Code"), {codeCaption, QStringLiteral("CODE :")}, K::Text, true, std::move(codes)),
            col(label, QStringLiteral("Libellé"), {labelCaption, QStringLiteral("LIBELLE :")}, K::Text, true, std::move(labels)),
            col(arabic, QStringLiteral("التسمية"), {QStringLiteral("Libellé arabe"), QStringLiteral("Libellé (arabe)")}, K::Text,
                false, std::move(arabics))};
}
}

const QList<ImportTable>& all() {
    // A function-local static set by a lambda: C++ runs that initialisation once, even with
    // concurrent first callers, and every later call returns the same list, so references and
    // pointers into it stay valid for the rest of the program.
    static const QList<ImportTable> tables = [] {
        QList<ImportTable> t;
        // Salariés: the required reference columns CENTRE_DE_FRAIS, FONCTION and TYPE_CONTRAT take
        // the codes the Centres, Fonctions and Contrats examples define (ADM/PROD, COMPT/TECH,
        // CDI/CDD), so the example rows of all templates fit together. Empty examples, such as the
        // second ADRESSE_A and both DATE_SORTIE, leave that template cell blank.
        t.append({ImportTableId::Salaries, QStringLiteral("salaries"), QStringLiteral("Salariés"), QStringLiteral("SALARIES"),
                  {col("MATRICULE", QStringLiteral("Matricule"), {}, K::Text, true, {QStringLiteral("1001"), QStringLiteral("1002")}),
                   col("NOM", QStringLiteral("Nom"), {}, K::Text, true, {QStringLiteral("BENALI"), QStringLiteral("Zerrouki")}),
                   col("PRENOM", QStringLiteral("Prénom"), {}, K::Text, true, {QStringLiteral("Karim"), QStringLiteral("Amel")}),
                   col("NOM_A", QStringLiteral("اللقب"), {QStringLiteral("Nom arabe"), QStringLiteral("Nom (arabe)")}, K::Text, false,
                       {QStringLiteral("بن علي"), QStringLiteral("زروقي")}),
                   col("PRENOM_A", QStringLiteral("الاسم"), {QStringLiteral("Prénom arabe"), QStringLiteral("Prénom (arabe)")}, K::Text,
                       false, {QStringLiteral("كريم"), QStringLiteral("آمال")}),
                   col("DATE_DE_NAISSANCE", QStringLiteral("Date naissance"), {QStringLiteral("Date de naissance")}, K::Date, false,
                       {QStringLiteral("14/05/1985"), QStringLiteral("02/11/1990")}),
                   col("LIEU_DE_NAISSANCE", QStringLiteral("Lieu naissance"), {QStringLiteral("Lieu de naissance")}, K::Text, false,
                       {QStringLiteral("Oran"), QStringLiteral("Béjaïa")}),
                   col("LIEU_DE_NAISSANCE_A", QStringLiteral("مكان الميلاد"), {QStringLiteral("Lieu naissance arabe")}, K::Text, false,
                       {QStringLiteral("وهران"), QStringLiteral("بجاية")}),
                   col("SEXE", QStringLiteral("Sexe"), {}, K::Text, true, {QStringLiteral("M"), QStringLiteral("F")}),
                   col("ADRESSE", QStringLiteral("Adresse"), {}, K::Text, false,
                       {QStringLiteral("12 rue des Oliviers"), QStringLiteral("Cité 200 logements, bât. B")}),
                   col("ADRESSE_A", QStringLiteral("العنوان"), {QStringLiteral("Adresse arabe")}, K::Text, false,
                       {QStringLiteral("12 شارع الزيتون"), QString()}),
                   col("VILLE", QStringLiteral("Ville"), {}, K::Text, false, {QStringLiteral("Oran"), QStringLiteral("Alger")}),
                   col("VILLE_A", QStringLiteral("المدينة"), {QStringLiteral("Ville arabe")}, K::Text, false,
                       {QStringLiteral("وهران"), QStringLiteral("الجزائر")}),
                   col("DATE_ENTREE", QStringLiteral("Date entrée"), {QStringLiteral("Date d'entrée")}, K::Date, false,
                       {QStringLiteral("01/03/2015"), QStringLiteral("15/09/2020")}),
                   col("DATE_SORTIE", QStringLiteral("Date sortie"), {QStringLiteral("Date de sortie")}, K::Date, false, {QString(), QString()}),
                   col("SIT_FAM", QStringLiteral("Situation"), {QStringLiteral("Situation familiale")}, K::Text, true,
                       {QStringLiteral("Marié(e)"), QStringLiteral("Célibataire")}),
                   col("REGIME", QStringLiteral("Régime"), {QStringLiteral("Régime de travail")}, K::Text, true,
                       {QStringLiteral("8"), QStringLiteral("2X8")}),
                   col("CENTRE_DE_FRAIS", QStringLiteral("Centre frais"), {QStringLiteral("Centre de frais"), QStringLiteral("Code CF")},
                       K::Text, true, {QStringLiteral("ADM"), QStringLiteral("PROD")}),
                   col("FONCTION", QStringLiteral("Fonction"), {}, K::Text, true, {QStringLiteral("COMPT"), QStringLiteral("TECH")}),
                   col("CATEGORIE", QStringLiteral("Catégorie"), {}, K::Text, true,
                       {QStringLiteral("004 - MAITRISE"), QStringLiteral("005 - EXECUTANT")}),
                   col("TYPE_CONTRAT", QStringLiteral("Type contrat"), {QStringLiteral("Type de contrat"), QStringLiteral("Contrat")}, K::Text,
                       true, {QStringLiteral("CDI"), QStringLiteral("CDD")}),
                   col("NBR_ENF_SCOLARISE", QStringLiteral("Nbr enf scolarisé"), {QStringLiteral("Enfants scolarisés")}, K::Integer, false,
                       {QStringLiteral("2"), QStringLiteral("0")}),
                   col("BLOCK", QStringLiteral("Block"), {QStringLiteral("Bloqué")}, K::YesNo, false, {QStringLiteral("Non"), QStringLiteral("Non")}),
                   col("GROUPE_SANGUIN", QStringLiteral("Groupe sanguin"), {}, K::Text, false, {QStringLiteral("O+"), QStringLiteral("A-")})}});
        // Absences rows refer to a Salariés matricule (1001, 1002) and to a CODE_NA that Natures
        // defines (MAL, RET). ABS is an Amount whose second example "0,5" uses a decimal comma,
        // and its captions accept "Heures", "Nombre" or "Valeur" as well as the "Jours" header.
        t.append({ImportTableId::Absences, QStringLiteral("absences"), QStringLiteral("Absences"), QStringLiteral("ABSSENCES"),
                  {col("MATRICULE_SA", QStringLiteral("Matricule"), {QStringLiteral("MATRICULE_SA :")}, K::Text, true,
                       {QStringLiteral("1001"), QStringLiteral("1002")}),
                   col("DATE", QStringLiteral("Date"), {QStringLiteral("Date absence"), QStringLiteral("Jour")}, K::Date, true,
                       {QStringLiteral("05/01/2026"), QStringLiteral("06/01/2026")}),
                   col("CODE_NA", QStringLiteral("Code NA"), {QStringLiteral("Code nature"), QStringLiteral("Nature"), QStringLiteral("Code")},
                       K::Text, true, {QStringLiteral("MAL"), QStringLiteral("RET")}),
                   col("ABS", QStringLiteral("Jours"), {QStringLiteral("Heures"), QStringLiteral("Nombre"), QStringLiteral("Valeur")},
                       K::Amount, true, {QStringLiteral("1"), QStringLiteral("0,5")})}});
        // Centres, Fonctions and Contrats are code tables: codeTable gives each one code, label
        // and Arabic label columns, with its own field names and window captions.
        t.append({ImportTableId::Centres, QStringLiteral("centres"), QStringLiteral("Centres de frais"), QStringLiteral("CENTRE_DE_FRAIS"),
                  codeTable("CODE_CF", "LIBELLE_CF", "LIBELLE_CF_A", QStringLiteral("CODE CF :"), QStringLiteral("LIBELLÉ CF :"),
                            {QStringLiteral("ADM"), QStringLiteral("PROD")},
                            {QStringLiteral("Administration"), QStringLiteral("Production")},
                            {QStringLiteral("الإدارة"), QStringLiteral("الإنتاج")})});
        t.append({ImportTableId::Fonctions, QStringLiteral("fonctions"), QStringLiteral("Fonctions"), QStringLiteral("FONCTIONS"),
                  codeTable("CODE_FO", "LIBELLE_FO", "LIBELLE_FO_A", QStringLiteral("CODE FONCTION :"), QStringLiteral("LIBELLÉ FONCTION :"),
                            {QStringLiteral("COMPT"), QStringLiteral("TECH")},
                            {QStringLiteral("Comptable"), QStringLiteral("Technicien")},
                            {QStringLiteral("محاسب"), QStringLiteral("تقني")})});
        // Contrats is built as a local so that a fourth column can follow the three that codeTable
        // gives; its fields are the plain CODE, LIBELLE and LIBELLE_A.
        ImportTable contrats{ImportTableId::Contrats, QStringLiteral("contrats"), QStringLiteral("Types de contrats"),
                             QStringLiteral("TYPES_CONTRATS"),
                             codeTable("CODE", "LIBELLE", "LIBELLE_A", QStringLiteral("CODE CONTRAT :"), QStringLiteral("LIBELLÉ CONTRAT :"),
                                       {QStringLiteral("CDI"), QStringLiteral("CDD")},
                                       {QStringLiteral("Contrat à durée indéterminée"), QStringLiteral("Contrat à durée déterminée")},
                                       {QStringLiteral("عقد غير محدد المدة"), QStringLiteral("عقد محدد المدة")})};
        // DESCRIPTION is optional and has no caption besides its header.
        contrats.columns.append(col("DESCRIPTION", QStringLiteral("Description"), {}, K::Text, false,
                                    {QStringLiteral("Sans terme fixé"), QStringLiteral("Renouvelable une fois")}));
        t.append(contrats);
        // Natures is listed by hand rather than through codeTable: it has no Arabic label, its
        // CODE_NA also accepts "Code NA" (the header the Absences template writes), and its
        // optional columns add three YesNo flags, an Amount threshold and a unit.
        t.append({ImportTableId::Natures, QStringLiteral("natures"), QStringLiteral("Natures d'absence"), QStringLiteral("NATURE_ABS"),
                  {col("CODE_NA", QStringLiteral("Code"), {QStringLiteral("Code NA"), QStringLiteral("CODE :")}, K::Text, true,
                       {QStringLiteral("MAL"), QStringLiteral("RET")}),
                   col("LIBELLE_NA", QStringLiteral("Libellé"), {QStringLiteral("LIBELLE :")}, K::Text, true,
                       {QStringLiteral("Maladie"), QStringLiteral("Retard")}),
                   col("RUB_NA", QStringLiteral("Rubrique"), {QStringLiteral("RUB :")}, K::Text, false, {QStringLiteral("R120"), QStringLiteral("R130")}),
                   col("DUPLICATE", QStringLiteral("Duplication"), {QStringLiteral("Autoriser duplication")}, K::YesNo, false,
                       {QStringLiteral("Oui"), QStringLiteral("Oui")}),
                   col("RETIRE_PANIER", QStringLiteral("Retire Panier"), {QStringLiteral("Retirer panier transport")}, K::YesNo, false,
                       {QStringLiteral("Oui"), QStringLiteral("Non")}),
                   col("SEUIL_PANIER", QStringLiteral("Seuil Panier"), {}, K::Amount, false, {QStringLiteral("0,5"), QString()}),
                   col("UNITE", QStringLiteral("Unité"), {}, K::Text, false, {QStringLiteral("Jours"), QStringLiteral("Heures")}),
                   col("EST_VRAI_ABSENCE", QStringLiteral("Absence Réelle"), {QStringLiteral("Vraie absence")}, K::YesNo, false,
                       {QStringLiteral("Oui"), QStringLiteral("Non")})}});
        return t;
    }();
    return tables;
}

// Searches all() in order. Each of the six ImportTableId values has a table there, so the fallback
// to the first table (Salariés) is reached only for a value outside the enum.
const ImportTable& of(ImportTableId id) {
    for (const ImportTable& t : all())
        if (t.id == id) return t;
    return all().first();
}

// Keys compare case-insensitively, so "Salaries" and "SALARIES" both find the salaries table. The
// pointer is into the static list of all() and stays valid for the program's lifetime.
const ImportTable* byKey(const QString& key) {
    for (const ImportTable& t : all())
        if (t.key.compare(key, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Only the four code tables have a name for one of their rows; Salariés and Absences fall to the
// default and give an empty string.
QString codeWhat(ImportTableId id) {
    switch (id) {
    case ImportTableId::Centres: return QStringLiteral("Le centre de frais");
    case ImportTableId::Fonctions: return QStringLiteral("La fonction");
    case ImportTableId::Contrats: return QStringLiteral("Le type de contrat");
    case ImportTableId::Natures: return QStringLiteral("La nature d'absence");
    default: return {};
    }
}

// In the order of all(): salaries, absences, centres, fonctions, contrats, natures.
QStringList keys() {
    QStringList k;
    for (const ImportTable& t : all()) k << t.key;
    return k;
}

} // namespace ImportTables
