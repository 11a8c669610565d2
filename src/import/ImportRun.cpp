/*
 * Runs an import inside one transaction. run walks the data rows and asks importRow for each row's
 * verdict under its own savepoint. For absences it first tries absenceAtHand, which queues rows
 * the rules surely pass into a BatchInsert that is written in bulk. Datasets are opened once per
 * table and kept for the whole run. Codes created by a kept row accumulate in m_created. At the
 * end the transaction commits or rolls back according to Options::commit, and the absence helpers
 * are dropped either way.
 */
#include "import/ImportRun.h"
#include "absences/AbsenceKeys.h"
#include "absences/KnownAbsences.h"
#include "data/AppError.h"
#include "data/BatchInsert.h"
#include "data/Connection.h"
#include "import/ImportTableDataset.h"
#include "import/ImportCancelled.h"
#include "reference/CodeTableStore.h"

namespace {
// Ends a row's savepoint without an error: the row was refused, what it created is undone.
struct RowRefused {};

}

ImportRun::ImportRun(Connection& connection, const ImportTable& table, QList<int> mapping, Options options)
    : m_conn(connection), m_table(table), m_mapping(std::move(mapping)), m_options(options) {}

ImportRun::~ImportRun() = default;

const QVariant& ImportRun::cell(const SheetRow& row, int column) const {
    static const QVariant none;
    // An unmapped column, or a sheet row shorter than the mapped index, reads as the static null
    // QVariant.
    const int at = column < m_mapping.size() ? m_mapping[column] : -1;
    return at >= 0 && at < row.cells.size() ? row.cells[at] : none;
}

TableDataset& ImportRun::dataset(ImportTableId id) {
    // operator[] inserts an empty pointer on first use. The dataset is then built, opened and
    // reused for the rest of the run.
    auto& ds = m_datasets[id];
    if (!ds) {
        const QString table = ImportTables::of(id).table;
        ds = std::make_unique<ImportTableDataset>(&m_conn, QStringLiteral("Import") + table, table);
        ds->open();
    }
    return *ds;
}

QString ImportRun::ensureCode(ImportTableId id, const QString& code) {
    const ImportTable& t = ImportTables::of(id);
    CodeTableStore store(dataset(id), t.table, t.columns[0].field);
    // An existing code is never changed.
    if (store.codeExists(code)) return {};
    if (!m_options.createMissingCodes) return QStringLiteral("%1 « %2 » n'existe pas").arg(ImportTables::codeWhat(id), code);
    // A created code takes itself as its label.
    CodeTableStore::Columns columns{{t.columns[0].field, code}, {t.columns[1].field, code}};
    if (id == ImportTableId::Natures) {
        // A nature nobody described yet: held any number of times, counted in days.
        columns += {{QStringLiteral("DUPLICATE"), true}, {QStringLiteral("RETIRE_PANIER"), false},
                    {QStringLiteral("SEUIL_PANIER"), 0.0}, {QStringLiteral("UNITE"), QStringLiteral("Jours")},
                    {QStringLiteral("EST_VRAI_ABSENCE"), true}};
    }
    store.add(columns);
    // The key cache learns of the nature at once. KnownAbsences learns of it only when importRow
    // keeps the row.
    if (id == ImportTableId::Natures && m_absenceKeys) m_absenceKeys->natureWritten(code);
    if (id == ImportTableId::Natures) m_naturesCreatedInRow << code;
    m_createdInRow << QStringLiteral("%1 « %2 »").arg(ImportTables::codeWhat(id), code);
    return {};
}

QString ImportRun::importRow(const SheetRow& row) {
    // Cleared for each row, so the creations of a refused row, undone by its savepoint, are never
    // reported.
    m_createdInRow.clear();
    m_naturesCreatedInRow.clear();
    QString motif;
    try {
        // Throwing RowRefused out of atomically undoes the row's writes without the refusal being
        // taken as an error.
        atomically(m_conn, [&] {
            switch (m_table.id) {
            case ImportTableId::Salaries: motif = employee(row); break;
            case ImportTableId::Absences: motif = absence(row); break;
            default: motif = code(row); break;
            }
            if (!motif.isEmpty()) throw RowRefused{};
        });
    } catch (const RowRefused&) {
    } catch (const ImportCancelled&) {
        // A cancel ends the whole run, and run rolls back the transaction.
        throw;
    } catch (const AppError& e) {
        // Any other AppError, such as a write the database refused, becomes the row's motif.
        motif = e.text();
    }
    if (motif.isEmpty()) {
        m_created += m_createdInRow;
        // Known only once its row is kept: a savepoint undone takes the nature with it.
        if (m_known)
            for (const QString& code : std::as_const(m_naturesCreatedInRow)) m_known->natureCreated(code);
    }
    return motif;
}

void ImportRun::writeQueued(const SheetData& sheet, Result& r) {
    if (m_queued.isEmpty()) return;
    try {
        // The batch is written under one savepoint, so a refusal undoes all of its rows together.
        atomically(m_conn, [&] { m_batch->write(); });
    } catch (const AppError&) {
        // A rule the rows were not checked against here (another desk wrote meanwhile, a rule
        // of the database's own): each row as any other, for its own verdict.
        m_batch->discard();
        // sheet.rows is offset by one for the heading row. This overwrites the empty verdicts run
        // appended when the rows were queued.
        for (int i : std::as_const(m_queued)) r.verdicts[i] = importRow(sheet.rows[i + 1]);
    }
    m_queued.clear();
}

void ImportRun::forgetAbsences() {
    m_queued.clear();
    m_batch.reset();
    m_known.reset();
    m_absenceKeys.reset();
}

ImportRun::Result ImportRun::run(const SheetData& sheet, ImportProgress* progress, const std::function<void(const Result&)>& beforeCommit) {
    Result r;
    // The heading row is left out. An empty sheet gives 0, not -1.
    const qsizetype available = std::max<qsizetype>(0, sheet.rows.size() - 1);
    // 500 data rows with rowLimit 100 gives read = 100.
    r.read = int(m_options.rowLimit >= 0 ? std::min<qsizetype>(available, m_options.rowLimit) : available);
    m_headings = sheet.rows.isEmpty() ? QVariantList() : sheet.rows.first().cells;
    m_conn.begin();
    try {
        if (m_table.id == ImportTableId::Absences) {
            m_absenceKeys = std::make_unique<AbsenceKeys>(m_conn);
            m_known = std::make_unique<KnownAbsences>(m_conn, *m_absenceKeys);
            m_batch = std::make_unique<BatchInsert>(m_conn, m_table.table,
                                                    QStringList{QStringLiteral("MATRICULE_SA"), QStringLiteral("CODE_NA"),
                                                                QStringLiteral("DATE"), QStringLiteral("ABS")});
        }
        for (int i = 0; i < r.read; ++i) {
            // Reports progress and checks for a cancel every 100 rows.
            if (progress && i % 100 == 0) {
                progress->rowsChecked(i, r.read);
                if (progress->cancelled()) throw ImportCancelled();
            }
            const SheetRow& row = sheet.rows[i + 1];
            std::optional<QString> atHand = m_known ? absenceAtHand(row, i) : std::nullopt;
            if (!atHand) {
                // The rules read the database: it must hold every row passed before this one.
                writeQueued(sheet, r);
                atHand = importRow(row);
            }
            r.verdicts.append(*atHand);
            // Flushes once the batch holds kRowsPerStatement rows, so the queue never grows past
            // one statement.
            if (m_batch && m_batch->pending() >= BatchInsert::kRowsPerStatement) writeQueued(sheet, r);
        }
        // The last partial batch is written before the counts, so its verdicts are final.
        writeQueued(sheet, r);
        for (int i = 0; i < r.read; ++i) {
            if (r.verdicts[i].isEmpty()) ++r.imported;
            else r.refused.append({i + 1, r.verdicts[i]});
        }
        if (progress) progress->rowsChecked(r.read, r.read);
        r.createdCodes = m_created;
        if (beforeCommit) beforeCommit(r);
        // A trial rolls back only after beforeCommit has seen the result.
        m_conn.exec(m_options.commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    } catch (...) {
        forgetAbsences();
        // A failing ROLLBACK is swallowed so that the original exception is the one that
        // propagates.
        try { m_conn.exec(QStringLiteral("ROLLBACK")); } catch (...) {}
        throw;
    }
    forgetAbsences();
    if (!m_options.commit) r.createdCodes = m_created;
    return r;
}
