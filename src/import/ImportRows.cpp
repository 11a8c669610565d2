// How each table's row is checked and written: the rules the windows apply, the stores
// they write through.
#include "import/ImportRun.h"
#include "absences/AbsenceDate.h"
#include "absences/AbsenceKeys.h"
#include "absences/AbsenceRules.h"
#include "absences/AbsenceStore.h"
#include "absences/KnownAbsences.h"
#include "data/AppError.h"
#include "data/BatchInsert.h"
#include "data/Clock.h"
#include "data/Connection.h"
#include "data/TableDataset.h"
#include "employees/EmployeeChoices.h"
#include "employees/EmployeeRecord.h"
#include "employees/EmployeeStore.h"
#include "employees/EmployeeValidation.h"
#include "import/CellValue.h"
#include "import/ColumnMatch.h"
#include "reference/CodeTableStore.h"
#include "reference/NatureAbsRules.h"
#include <cmath>

namespace {
// Linear search by field name. Returns -1 when the table has no such field.
int columnOf(const ImportTable& t, const char* field) {
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].field == QLatin1String(field)) return i;
    return -1;
}

// The entry of a fixed list the value names (letter case and accents aside), or empty.
QString listEntry(const QStringList& entries, const QString& value) {
    // Both sides are folded, so a typed value matches an entry that differs only by case, accents,
    // spaces or punctuation. The entry is returned spelled as the list spells it.
    const QString f = ColumnMatch::folded(value);
    for (const QString& e : entries)
        if (ColumnMatch::folded(e) == f) return e;
    return {};
}

// Reads a row's cells by the table's column names, keeping the first reason a cell is refused.
class RowCells {
public:
    RowCells(const ImportTable& table, const QList<int>& mapping, const QVariantList& headings,
             const std::function<const QVariant&(int)>& cell)
        : m_table(table), m_mapping(mapping), m_headings(headings), m_cell(cell) {}

    const QVariant& raw(const char* field) const {
        // Static, so the returned reference outlives the call for a field the table lacks.
        static const QVariant none;
        const int c = columnOf(m_table, field);
        return c < 0 ? none : m_cell(c);
    }
    // The column as the clerk's sheet names it, else as the template does.
    QString header(const char* field) const {
        const int c = columnOf(m_table, field);
        if (c < 0) return QLatin1String(field);
        // value() gives -1 past the mapping's end, so an unmatched column falls back to the
        // template header.
        const int at = m_mapping.value(c, -1);
        const QString own = at >= 0 ? m_headings.value(at).toString().trimmed() : QString();
        return own.isEmpty() ? m_table.columns[c].header : own;
    }
    QString text(const char* field) {
        const CellValue::Text t = CellValue::text(raw(field), header(field));
        // Reading continues after a refusal, but keep holds only the first reason. The message
        // therefore names the earliest refused cell in the order the caller reads them.
        keep(t.error);
        return t.value;
    }
    std::optional<QDate> date(const char* field) {
        const CellValue::Date d = CellValue::date(raw(field), header(field));
        keep(d.error);
        return d.value;
    }
    std::optional<double> number(const char* field) {
        const CellValue::Number n = CellValue::number(raw(field), header(field));
        keep(n.error);
        return n.value;
    }
    bool yesNo(const char* field) {
        const CellValue::YesNo y = CellValue::yesNo(raw(field), header(field));
        keep(y.error);
        // An empty cell reads as no.
        return y.value.value_or(false);
    }
    // A value that must be one of the window's list entries; empty stays empty.
    QString choice(const char* field, const QStringList& entries) {
        const QString typed = text(field).trimmed();
        // An empty choice is no error here. Whether the field was needed is decided later, by
        // validation, through the *Chosen flags.
        if (typed.isEmpty()) return {};
        QString entry = listEntry(entries, typed);
        if (entry.isEmpty())
            keep(QStringLiteral("« %1 » : « %2 » n'est pas dans la liste (%3)").arg(header(field), typed, entries.join(QStringLiteral(", "))));
        return entry;
    }
    const QString& error() const { return m_error; }

private:
    void keep(const QString& e) {
        if (m_error.isEmpty()) m_error = e;
    }
    const ImportTable& m_table;
    const QList<int>& m_mapping;
    const QVariantList& m_headings;
    std::function<const QVariant&(int)> m_cell;
    QString m_error;
};
}

QString ImportRun::employee(const SheetRow& row) {
    // The lambda captures row by reference, which holds because cells lives only for this call.
    RowCells cells(m_table, m_mapping, m_headings, [&](int c) -> const QVariant& { return cell(row, c); });
    EmployeeRecord r;
    // The matricule and the codes are trimmed because they are used as keys. Names and addresses
    // keep their spaces as typed.
    r.matricule = cells.text("MATRICULE").trimmed();
    r.nom = cells.text("NOM");
    r.prenom = cells.text("PRENOM");
    r.nomA = cells.text("NOM_A");
    r.prenomA = cells.text("PRENOM_A");
    r.dateNaissance = cells.date("DATE_DE_NAISSANCE");
    r.lieuNaissance = cells.text("LIEU_DE_NAISSANCE");
    r.lieuNaissanceA = cells.text("LIEU_DE_NAISSANCE_A");
    r.sexe = cells.choice("SEXE", EmployeeChoices::sexes());
    r.adresse = cells.text("ADRESSE");
    r.adresseA = cells.text("ADRESSE_A");
    r.ville = cells.text("VILLE");
    r.villeA = cells.text("VILLE_A");
    r.dateEntree = cells.date("DATE_ENTREE");
    r.dateSortie = cells.date("DATE_SORTIE");
    r.sitFam = cells.choice("SIT_FAM", EmployeeChoices::familySituations());
    r.regime = cells.choice("REGIME", EmployeeChoices::regimes());
    r.centreDeFrais = cells.text("CENTRE_DE_FRAIS").trimmed();
    r.fonction = cells.text("FONCTION").trimmed();
    r.categorie = cells.choice("CATEGORIE", EmployeeChoices::categories());
    r.typeContrat = cells.text("TYPE_CONTRAT").trimmed();
    if (const std::optional<double> children = cells.number("NBR_ENF_SCOLARISE")) {
        // 3.0 is stored as "3". 2.5, -1 and 100 are all refused with the cell shown as the clerk
        // typed it.
        if (*children < 0 || *children != std::floor(*children) || *children > 99)
            return QStringLiteral("« %1 » : « %2 » n'est pas un nombre d'enfants")
                .arg(cells.header("NBR_ENF_SCOLARISE"), CellValue::shown(cells.raw("NBR_ENF_SCOLARISE")));
        r.nbrEnfScolarise = QString::number(qint64(*children));
    }
    // BLOCK is read only when the cell holds something. An absent or empty cell leaves r.block as
    // EmployeeRecord sets it.
    if (!cells.raw("BLOCK").isNull()) r.block = cells.yesNo("BLOCK");
    r.groupeSanguin = cells.choice("GROUPE_SANGUIN", EmployeeChoices::bloodGroups());
    // Cell refusals come before the window's rules, so a malformed date is reported instead of a
    // rule failure.
    if (!cells.error().isEmpty()) return cells.error();

    EmployeeValidation::Input in;
    in.matricule = r.matricule;
    in.nom = r.nom;
    in.prenom = r.prenom;
    in.sexeChosen = !r.sexe.isEmpty();
    // An empty date reaches the validation as a null QDate.
    in.dateEntree = r.dateEntree.value_or(QDate());
    in.dateSortie = r.dateSortie.value_or(QDate());
    in.sitFamChosen = !r.sitFam.isEmpty();
    in.regimeChosen = !r.regime.isEmpty();
    in.centreDeFraisChosen = !r.centreDeFrais.isEmpty();
    in.fonctionChosen = !r.fonction.isEmpty();
    in.categorieChosen = !r.categorie.isEmpty();
    in.typeContratChosen = !r.typeContrat.isEmpty();
    if (const auto failure = EmployeeValidation::firstFailure(in, Clock::today())) return failure->message;

    // Runs after validation, so no code is created for a row the rules refuse. The codes created
    // here are undone by the row's savepoint if add throws.
    for (const auto& [id, code] : {std::pair{ImportTableId::Centres, r.centreDeFrais}, std::pair{ImportTableId::Fonctions, r.fonction},
                                   std::pair{ImportTableId::Contrats, r.typeContrat}})
        if (QString refusal = ensureCode(id, code); !refusal.isEmpty()) return refusal;
    EmployeeStore(dataset(ImportTableId::Salaries)).add(r);
    return {};
}

struct ImportRun::ReadAbsence {
    AbsenceStore::Absence absence;
    QString refusal;   // by the cells and the entry's own checks, before any look-up
};

ImportRun::ReadAbsence ImportRun::readAbsence(const SheetRow& row) const {
    RowCells cells(m_table, m_mapping, m_headings, [&](int c) -> const QVariant& { return cell(row, c); });
    ReadAbsence r;
    AbsenceStore::Absence& a = r.absence;
    a.matricule = cells.text("MATRICULE_SA").trimmed();
    a.code = cells.text("CODE_NA").trimmed();
    const std::optional<QDate> date = cells.date("DATE");
    const std::optional<double> amount = cells.number("ABS");
    // The order of refusals is: cell errors, then the absence window's entry checks (amount may
    // still be empty), then a missing date with the message the window's date composer gives for
    // empty parts.
    if (!cells.error().isEmpty()) r.refusal = cells.error();
    else if (QString refusal = AbsenceRules::entryRefusal(a.matricule, a.code, amount); !refusal.isEmpty()) r.refusal = refusal;
    else if (!date) r.refusal = AbsenceDate::compose({}, {}, {}).message;
    else {
        a.date = *date;
        a.amount = *amount;
    }
    return r;
}

QString ImportRun::absence(const SheetRow& row) {
    const ReadAbsence read = readAbsence(row);
    if (!read.refusal.isEmpty()) return read.refusal;
    const AbsenceStore::Absence& a = read.absence;
    // The nature is created before the rule check so that the check finds it.
    if (m_options.createMissingCodes)
        if (QString refusal = ensureCode(ImportTableId::Natures, a.code); !refusal.isEmpty()) return refusal;
    const AbsenceRules::Verdict v = AbsenceRules(m_conn, m_absenceKeys.get()).check({a.matricule, a.code, a.date, false, {}, {}});
    if (!v.passed()) return v.message;
    AbsenceStore(dataset(ImportTableId::Absences)).add(a);
    // Keeps the key cache and KnownAbsences in step with the row just written, so later rows of
    // the same import are checked against it.
    if (m_absenceKeys) m_absenceKeys->absenceWritten(a.matricule);
    if (m_known) m_known->written(a.matricule, a.code, a.date);
    return {};
}

std::optional<QString> ImportRun::absenceAtHand(const SheetRow& row, int index) {
    const ReadAbsence read = readAbsence(row);
    if (!read.refusal.isEmpty()) return read.refusal;
    const AbsenceStore::Absence& a = read.absence;
    // A row the rules might refuse returns nothing. run then writes the queue and imports this row
    // alone, under its own savepoint.
    if (!m_known->surelyPasses(a.matricule, a.code, a.date)) return std::nullopt;
    try {
        // The date is stored with a midnight time.
        m_batch->add({a.matricule, a.code, QDateTime(a.date, QTime(0, 0)), a.amount});
    } catch (const AppError& e) {
        return e.text();   // a value its column cannot hold
    }
    // index is the data row, which writeQueued uses to redo that row's verdict if the batch fails.
    m_queued << index;
    // The row is recorded as written while it is only queued, so the rows after it are checked as
    // though it were in the table.
    m_absenceKeys->absenceWritten(a.matricule);
    m_known->written(a.matricule, a.code, a.date);
    return QString();
}

QString ImportRun::code(const SheetRow& row) {
    RowCells cells(m_table, m_mapping, m_headings, [&](int c) -> const QVariant& { return cell(row, c); });
    // Code tables put the code in column 0 and the label in column 1.
    const ImportColumn& codeColumn = m_table.columns[0];
    const ImportColumn& labelColumn = m_table.columns[1];
    // RowCells takes const char*. The byte arrays keep those pointers alive across the calls
    // below.
    const QByteArray codeField = codeColumn.field.toLatin1(), labelField = labelColumn.field.toLatin1();
    const QString code = cells.text(codeField.constData()).trimmed();
    const QString label = cells.text(labelField.constData());
    CodeTableStore::Columns columns{{codeColumn.field, code}, {labelColumn.field, label}};
    for (int c = 2; c < m_table.columns.size(); ++c) {
        const ImportColumn& col = m_table.columns[c];
        // Only the extra Text columns are copied generically. Natures rebuild the whole list below
        // with typed values.
        if (col.kind == ImportKind::Text) columns.append({col.field, cells.text(col.field.toLatin1().constData())});
    }
    // The contract editor's messages end with "!", the other code editors' do not.
    const QString bang = m_table.id == ImportTableId::Contrats ? QStringLiteral("!") : QString();
    if (!cells.error().isEmpty()) return cells.error();
    if (code.isEmpty()) return QStringLiteral("Le code est obligatoire") + bang;
    if (label.trimmed().isEmpty()) return QStringLiteral("Le libellé est obligatoire") + bang;
    if (m_table.id == ImportTableId::Natures) {
        const bool retire = cells.yesNo("RETIRE_PANIER");
        const QVariant& seuil = cells.raw("SEUIL_PANIER");
        const QString seuilText = seuil.isNull() ? QString() : CellValue::shown(seuil);
        QString unit = cells.text("UNITE").trimmed();
        if (unit.isEmpty()) unit = QStringLiteral("Jours");
        // "heures" is stored as "Heures", and an empty unit has already become "Jours".
        const QString known = listEntry({QStringLiteral("Jours"), QStringLiteral("Heures")}, unit);
        // Replaces the generic list. The yes/no columns are stored as booleans, and the threshold
        // as NatureAbsRules prepares it from the box and the typed text.
        columns = {{codeColumn.field, code}, {labelColumn.field, label}, {QStringLiteral("RUB_NA"), cells.text("RUB_NA")},
                   {QStringLiteral("DUPLICATE"), cells.yesNo("DUPLICATE")}, {QStringLiteral("RETIRE_PANIER"), retire},
                   {QStringLiteral("SEUIL_PANIER"), NatureAbsRules::thresholdToStore(retire, seuilText)},
                   {QStringLiteral("UNITE"), known}, {QStringLiteral("EST_VRAI_ABSENCE"), cells.yesNo("EST_VRAI_ABSENCE")}};
        // Catches refusals from the cells read while building the list above.
        if (!cells.error().isEmpty()) return cells.error();
        if (known.isEmpty()) return QStringLiteral("« %1 » : « %2 » n'est ni Jours ni Heures").arg(cells.header("UNITE"), unit);
        if (QString e = NatureAbsRules::thresholdError(retire, seuilText); !e.isEmpty()) return e;
    }
    CodeTableStore store(dataset(m_table.id), m_table.table, codeColumn.field);
    // A code already present is refused, never overwritten.
    if (store.codeExists(code)) return QStringLiteral("Ce code existe déjà") + bang;
    store.add(columns);
    return {};
}
