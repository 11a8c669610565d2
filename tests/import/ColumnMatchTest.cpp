/*
 * Checks how sheet headers are matched to a table's columns and how single cells are turned into
 * dates, numbers, texts and yes/no values. ColumnMatch::match returns one entry per table column,
 * holding the index of the sheet column it takes or -1. missingRequired turns the -1 entries of
 * required columns into their headings. Each CellValue call returns a value or a French error that
 * names the header it was given.
 */
#include "import/CellValue.h"
#include "import/ColumnMatch.h"
#include "support/QStringPrinter.h"
#include <gtest/gtest.h>

namespace {
// Returns -1 when no column has that field; m.value(-1) then yields 0 rather than failing, so a
// wrong field name shows up as a failed expectation.
int fieldIndex(const ImportTable& t, const QString& field) {
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].field == field) return i;
    return -1;
}
}

// Headers written by hand find their column whatever their case, accents, spaces and colon.
TEST(ColumnMatching, HeadersFindTheirColumnsCaseAndAccentsAside) {
    struct Case {
        ImportTableId table;
        const char* header;
        const char* field;
    };
    const Case cases[] = {
        {ImportTableId::Salaries, "matricule", "MATRICULE"},
        {ImportTableId::Salaries, "PRÉNOM", "PRENOM"},
        {ImportTableId::Salaries, "Date de naissance", "DATE_DE_NAISSANCE"},
        {ImportTableId::Salaries, "DATE_DE_NAISSANCE", "DATE_DE_NAISSANCE"},
        {ImportTableId::Salaries, "DATE ENTREE :", "DATE_ENTREE"},
        {ImportTableId::Salaries, "Catégorie", "CATEGORIE"},
        {ImportTableId::Salaries, "اللقب", "NOM_A"},
        {ImportTableId::Salaries, "centre frais", "CENTRE_DE_FRAIS"},
        {ImportTableId::Absences, "MATRICULE_SA :", "MATRICULE_SA"},
        {ImportTableId::Absences, "Code NA", "CODE_NA"},
        {ImportTableId::Absences, "jours", "ABS"},
        {ImportTableId::Natures, "Code", "CODE_NA"},
        {ImportTableId::Natures, "libelle", "LIBELLE_NA"},
        {ImportTableId::Natures, "Absence réelle", "EST_VRAI_ABSENCE"},
        {ImportTableId::Contrats, "LIBELLÉ CONTRAT :", "LIBELLE"},
    };
    for (const Case& c : cases) {
        const ImportTable& t = ImportTables::of(c.table);
        // "autre" sits at sheet column 0 as a decoy, so the header under test is always column 1.
        const QList<int> m = ColumnMatch::match(t, {"autre", QString::fromUtf8(c.header)});
        EXPECT_EQ(m.value(fieldIndex(t, c.field)), 1) << c.header;
        // Column 1 serves exactly one field, and nothing takes the decoy column.
        EXPECT_EQ(m.count(1), 1) << c.header;
        EXPECT_EQ(m.count(0), 0) << c.header;
    }
    // The column's own name wins over a caption; each sheet column serves once; the required
    // columns left without one are named.
    const ImportTable& a = ImportTables::of(ImportTableId::Absences);
    const QList<int> m = ColumnMatch::match(a, {"Matricule", "MATRICULE_SA", "Jours"});
    // Entries follow the table's column order: the matricule field takes "MATRICULE_SA" (column 1)
    // over the caption "Matricule" (column 0), the date and code get -1, and ABS takes "Jours"
    // (column 2).
    EXPECT_EQ(m, QList<int>({1, -1, -1, 2}));
    // Only required columns left at -1 are named, by their headings, in table order.
    EXPECT_EQ(ColumnMatch::missingRequired(a, m), QStringList({"Date", "Code NA"}));
}

TEST(CellValues, DatesNumbersAndYesNoAsTheColumnsTakeThem) {
    const QString h = "H";
    struct DateCase {
        QVariant cell;
        QDate date;
        const char* error;
    };
    // Day first with "/", "-" or "." separators, a two-digit year read as 20xx, and a serial day
    // number given as text or as a double. ISO text is refused. An empty or blank cell gives
    // neither a date nor an error.
    const DateCase dates[] = {
        {"05/01/2026", QDate(2026, 1, 5), ""},
        {"5/1/26", QDate(2026, 1, 5), ""},
        {"05-01-2026", QDate(2026, 1, 5), ""},
        {"05.01.1985", QDate(1985, 1, 5), ""},
        {"46027", QDate(2026, 1, 5), ""},
        {46027.0, QDate(2026, 1, 5), ""},
        {QDate(2026, 1, 5), QDate(2026, 1, 5), ""},
        {QDateTime(QDate(2026, 1, 5), QTime(9, 0)), QDate(2026, 1, 5), ""},
        {"2026-01-05", QDate(), "« H » : « 2026-01-05 » n'est pas une date (jj/mm/aaaa)"},
        {"31/04/2026", QDate(), "« H » : « 31/04/2026 » : Le jour doit être compris entre 1 et 30 pour le mois 4"},
        {"01/13/2026", QDate(), "« H » : « 01/13/2026 » : Le mois doit être compris entre 1 et 12"},
        {QVariant(), QDate(), ""},
        {"  ", QDate(), ""},
    };
    for (const DateCase& c : dates) {
        const CellValue::Date d = CellValue::date(c.cell, h);
        // value_or lets "no date" compare equal to the null QDate in the table.
        EXPECT_EQ(d.value.value_or(QDate()), c.date) << CellValue::shown(c.cell).toStdString();
        EXPECT_EQ(d.error, QString::fromUtf8(c.error));
    }
    // Decimal comma accepted, surrounding spaces ignored.
    EXPECT_EQ(CellValue::number("1,5", h).value, 1.5);
    EXPECT_EQ(CellValue::number(" 2.25 ", h).value, 2.25);
    EXPECT_EQ(CellValue::number("deux", h).error, QString::fromUtf8("« H » : « deux » n'est pas un nombre"));
    // A whole double becomes text without a fractional part, so numeric matricules read as "1002".
    EXPECT_EQ(CellValue::text(1002.0, h).value, "1002");
    EXPECT_EQ(CellValue::text(0.5, h).value, "0.5");
    // The limit counts characters, and the error reports the actual length.
    EXPECT_EQ(CellValue::text(QString(256, u'é'), h).error, QString::fromUtf8("« H » dépasse 255 caractères (256)"));
    const QString arabic = QString::fromUtf8(" بن علي ");
    EXPECT_EQ(CellValue::text(arabic, h).value, arabic);   // kept exactly, spaces included
    // Yes words are checked without regard to letter case, and "x" counts as yes.
    for (const char* yes : {"Oui", "o", "VRAI", "1", "x"}) EXPECT_EQ(CellValue::yesNo(QString::fromUtf8(yes), h).value, true) << yes;
    for (const char* no : {"non", "N", "faux", "0"}) EXPECT_EQ(CellValue::yesNo(QString::fromUtf8(no), h).value, false) << no;
    EXPECT_EQ(CellValue::yesNo(true, h).value, true);
    EXPECT_EQ(CellValue::yesNo(0.0, h).value, false);
    EXPECT_FALSE(CellValue::yesNo("peut-être", h).error.isEmpty());
}
