#pragma once
#include "import/ImportTables.h"
#include "import/SheetData.h"
#include <QStringList>
#include <functional>
#include <memory>

class Connection;
class TableDataset;
struct AbsenceKeys;

// Checks the rows of a sheet by the program's own rules, the ones the windows apply, and
// writes those that pass through the tables' stores, every row in one transaction of
// the whole import: committed only when asked and when nothing failed, rolled back on a
// cancel, an error or a trial, so the database is either as it was or holds every row
// that passed. A row whose write the database refuses is undone alone (a savepoint) and
// counted as refused with the database's reason.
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
    QString absence(const SheetRow& row);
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
    QStringList m_created;
    QStringList m_createdInRow;
};
