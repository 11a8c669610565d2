#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The tables an office can import, with their columns as a sheet names them.
enum class ImportTableId { Salaries, Absences, Centres, Fonctions, Contrats, Natures };

enum class ImportKind {
    Text,      // at most 255 characters, kept exactly (Arabic included)
    Date,      // dd/mm/yyyy, or a date cell
    Amount,    // a decimal number, comma or point
    Integer,
    YesNo,     // Oui/Non, O/N, 1/0, Vrai/Faux
};

struct ImportColumn {
    QString field;          // the column of the table
    QString header;         // the header the template writes
    QStringList captions;   // other headers that name it (the windows' captions)
    ImportKind kind = ImportKind::Text;
    bool required = false;  // a row without it cannot be imported
    QStringList examples;   // the template's example rows, one value each
};

struct ImportTable {
    ImportTableId id;
    QString key;            // as tolve-cli names it: "salaries"
    QString title;          // as the wizard shows it: "Salariés"
    QString table;          // SALARIES
    QList<ImportColumn> columns;
};

namespace ImportTables {

const QList<ImportTable>& all();
const ImportTable& of(ImportTableId id);
// The table tolve-cli names; null for an unknown name.
const ImportTable* byKey(const QString& key);
QStringList keys();
// How a message names one of a code table's rows: "Le centre de frais".
QString codeWhat(ImportTableId id);

} // namespace ImportTables
