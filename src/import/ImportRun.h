#pragma once
#include "import/ImportTables.h"
#include "import/SheetData.h"
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class BatchInsert;
class Connection;
class KnownAbsences;
class TableDataset;
struct AbsenceKeys;

// Checks the rows of a sheet by the program's own rules, the ones the windows apply, and
// writes those that pass through the tables' stores, every row in one transaction of
// the whole import: committed only when asked and when nothing failed, rolled back on a
// cancel, an error or a trial, so the database is either as it was or holds every row
// that passed. A row whose write the database refuses is undone alone (a savepoint) and
// counted as refused with the database's reason. Absences the rules surely pass (see
// KnownAbsences) are written a few hundred to a statement, their batch undone and its rows
// taken one by one when the database refuses it.
class ImportRun {
public:
    struct Options {
        bool createMissingCodes = false;   // a cost centre, function, contract or nature the file names
        bool commit = true;                // false: a trial (the preview, --dry-run)
        int rowLimit = -1;                 // the data rows checked, -1 for all
    };
    struct Refused {
        int row = 0;          // index of the row in the sheet
        QString motif;
    };
    struct Result {
        int read = 0;         // data rows, the heading row aside
        int imported = 0;
        QList<Refused> refused;
        QStringList createdCodes;   // "Centre de frais ADM"
        QList<QString> verdicts;    // one per data row checked: empty when it passes
    };

    // mapping: for each of the table's columns, the sheet column that fills it (-1 none).
    ImportRun(Connection& connection, const ImportTable& table, QList<int> mapping, Options options);
    ~ImportRun();

    // The first row of the sheet is its headings. beforeCommit runs in the transaction
    // once every row is checked (the refused rows' workbook is written there): when it
    // throws, nothing is imported. Throws AppError, ImportCancelled.
    Result run(const SheetData& sheet, ImportProgress* progress = nullptr,
               const std::function<void(const Result&)>& beforeCommit = {});

private:
    QString importRow(const SheetRow& row);
    QString employee(const SheetRow& row);
    struct ReadAbsence;
    ReadAbsence readAbsence(const SheetRow& row) const;
    QString absence(const SheetRow& row);
    // The verdict of an absence that needs no savepoint of its own: refused by its cells
    // alone, or surely passed and queued (empty); nothing when the row must be imported alone.
    std::optional<QString> absenceAtHand(const SheetRow& row, int index);
    // Writes the queued absences; when the database refuses them, each row alone.
    void writeQueued(const SheetData& sheet, Result& r);
    void forgetAbsences();   // what an import of absences holds for its transaction
    QString code(const SheetRow& row);
    // The code exists, or is created when that was chosen; else the reason.
    QString ensureCode(ImportTableId id, const QString& code);
    const QVariant& cell(const SheetRow& row, int column) const;
    TableDataset& dataset(ImportTableId id);

    Connection& m_conn;
    const ImportTable& m_table;
    QList<int> m_mapping;
    QVariantList m_headings;   // the sheet's own, which messages name columns by
    Options m_options;
    std::map<ImportTableId, std::unique_ptr<TableDataset>> m_datasets;
    // Read once the transaction holds the database, so each absence's checks are index look-ups.
    std::unique_ptr<AbsenceKeys> m_absenceKeys;
    std::unique_ptr<KnownAbsences> m_known;
    std::unique_ptr<BatchInsert> m_batch;
    QList<int> m_queued;   // the data rows in m_batch
    QStringList m_created;
    QStringList m_createdInRow;
    QStringList m_naturesCreatedInRow;
};
