// The import of absences measured on 50 000 rows for 1 000 employees (50 days each):
//   BM_ImportAbsences   the rows checked by the absence rules (from what the import holds
//                       in memory) and written many to a statement, in one transaction,
//                       into a copy of an empty company, on
//                       the file (server:0) or on the bench's server (server:1)
//   BM_ReadAbsencesXlsx the same rows read back from the workbook a spreadsheet holds them in
#include "data/Connection.h"
#include "data/DataTransfer.h"
#include "data/NewDatabaseFile.h"
#include "data/ServerConnection.h"
#include "data/SqlQuery.h"
#include "export/SheetWorkbook.h"
#include "import/SpreadsheetImport.h"
#include "import/XlsxReader.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

QString benchServerDatabase(const QString& name);   // ServerBench.cpp

namespace {
// 1,000 employees times 50 days gives the 50,000 rows every import must accept in full.
constexpr int kEmployees = 1000;
constexpr int kDays = 50;

QString dataPath(const char* name) { return QDir(QStringLiteral(TOLVE_BENCH_DATA)).filePath(QString::fromLatin1(name)); }

// A company with its employees and natures, and no absence.
QString emptyCompany() {
    // Built once and reused as it stands. A change to the employees or natures below only takes
    // effect once this file is removed.
    const QString path = dataPath("import-base.mdb");
    if (QFile::exists(path)) return path;
    QDir().mkpath(QStringLiteral(TOLVE_BENCH_DATA));
    NewDatabaseFile::create(path, [](Connection& c) {
        inTransaction(c, [&] {
            for (int e = 0; e < kEmployees; ++e) {
                SqlQuery q(c, QStringLiteral("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM) VALUES (?, ?, ?)"));
                // Matricules M00000 to M00999 are zero-padded to five digits, the same form
                // absences() writes, so every row finds its employee.
                q.bind(1, QStringLiteral("M%1").arg(e, 5, 10, QLatin1Char('0')));
                q.bind(2, QStringLiteral("NOM%1").arg(e));
                q.bind(3, QStringLiteral("Prénom"));
                q.exec();
            }
            // The only nature, MAL, which every absence row uses.
            c.exec(QStringLiteral("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE, UNITE) VALUES ('MAL', 'Maladie', 1, 'Jours')"));
        });
    });
    return path;
}

// Row 1 holds the headings. Rows 2 to 50,001 give each employee one day of MAL on each of 50
// consecutive days, from 1 January 2026 to 19 February 2026.
SheetData absences() {
    SheetData s;
    s.name = QStringLiteral("Absences");
    s.rows.append({1, {QStringLiteral("Matricule"), QStringLiteral("Date"), QStringLiteral("Code NA"), QStringLiteral("Jours")}});
    int line = 2;
    for (int e = 0; e < kEmployees; ++e)
        for (int d = 0; d < kDays; ++d)
            s.rows.append({line++, {QStringLiteral("M%1").arg(e, 5, 10, QLatin1Char('0')), QDate(2026, 1, 1).addDays(d),
                                    QStringLiteral("MAL"), 1.0}});
    return s;
}

// range(0) picks the target: 0 is a fresh copy of the empty file, and 1 is the empty company
// transferred to the bench's server.
void BM_ImportAbsences(benchmark::State& state) {
    const bool onServer = state.range(0) == 1;
    const QString base = emptyCompany();
    const SheetData sheet = absences();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TOLVE.mdb"));
    for (auto _ : state) {
        // Resetting the target is kept out of the timing, so each iteration imports into a company
        // with no absence.
        state.PauseTiming();
        Connection c;
        if (onServer) {
            const QString server = benchServerDatabase(QStringLiteral("bench_import"));
            Connection file;
            file.setDatabase(base);
            file.open();
            ServerConnection target(server);
            DataTransfer::fileToServer(file, target, false);
            c.openServer(server);
        } else {
            // QFile::copy does not overwrite an existing file, so the previous iteration's copy is
            // removed first.
            QFile::remove(path);
            QFile::copy(base, path);
            c.setDatabase(path);
            c.open();
        }
        SpreadsheetImport::Request request;
        request.table = &ImportTables::of(ImportTableId::Absences);
        state.ResumeTiming();
        const auto outcome = SpreadsheetImport::run(c, nullptr, dir.filePath(QStringLiteral("a.xlsx")), sheet, request);
        // Only the import itself is timed. Anything short of all 50,000 rows imported fails the
        // run.
        if (outcome.result.imported != kEmployees * kDays) state.SkipWithError("rows refused");
    }
    state.counters["rows"] = kEmployees * kDays;
}
BENCHMARK(BM_ImportAbsences)->Arg(0)->Arg(1)->ArgName("server")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadAbsencesXlsx(benchmark::State& state) {
    // The workbook is written once, from the same rows, and reused by later runs: the headings
    // come from the first row, then every data row follows in order.
    const QString path = dataPath("import-absences.xlsx");
    if (!QFile::exists(path)) {
        const SheetData sheet = absences();
        SheetWorkbook book(path);
        QStringList headings;
        for (const QVariant& h : sheet.rows.first().cells) headings << h.toString();
        book.addSheet(sheet.name, headings);
        for (int r = 1; r < sheet.rows.size(); ++r) book.writeRow(sheet.rows[r].cells);
        book.save();
    }
    for (auto _ : state) {
        const SheetData s = XlsxReader(path).read(QString());
        // 50,001 rows are expected: the heading plus every absence.
        if (s.rows.size() != kEmployees * kDays + 1) state.SkipWithError("rows lost");
    }
}
BENCHMARK(BM_ReadAbsencesXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
}
