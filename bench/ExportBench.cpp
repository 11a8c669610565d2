// The export to PC PAIE measured on generated companies (16 months of absences, up
// to April 2026, under a dozen rubrics), for January 2025 or for the whole of 2025:
//   BM_Export          the whole export as tolve-cli runs it: rubric list, figures, the
//                      dataset's rows, the workbook written, synced and renamed
//   BM_ExportFigures   the figures alone (ExportFigures)
//   BM_WorkbookFloor   libxlsxwriter alone writing the same cells with the same formats,
//                      from values prepared beforehand: the floor
#include "BenchDatabases.h"
#include "data/Connection.h"
#include "data/QueryDataset.h"
#include "export/ExportDatasets.h"
#include "export/ExportFigures.h"
#include "export/ExportRubrics.h"
#include "export/PcPaieExport.h"
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <string>
#include <xlsxwriter.h>

// Applied to every benchmark of this file after its sizes, so all of them share one repetition
// setting.
void repeated(benchmark::internal::Benchmark* b);   // StatementBench.cpp

namespace {

constexpr int kYear = 2025;
constexpr int kHistoryMonths = 16;   // January 2025 to April 2026: the whole of 2025

// Months 1 to count of the year. For example, count 1 gives January alone and count 12 gives the
// whole of 2025.
ExportMonths selected(int count) {
    QList<int> months;
    for (int m = 1; m <= count; ++m) months << m;
    return ExportMonths(months);
}

QString workbookPath(const char* name) { return QDir(QStringLiteral(TOLVE_BENCH_DATA)).filePath(QString::fromLatin1(name)); }

// Bytes malloc has handed out from its arenas (uordblks) plus its separately mapped large blocks
// (hblkhd). Differences of it give what a step holds.
size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Opens the company with this many employees and 16 months of absences, generated on first use.
// The connection stays open for the whole benchmark.
struct OpenDatabase {
    explicit OpenDatabase(int employees) {
        c.setDatabase(BenchDatabases::path(employees, kHistoryMonths));
        c.open();
    }
    Connection c;
};

// range(0) is the employee count and range(1) the number of months selected. Every iteration
// writes the same path, so file_kB is the size of the last workbook written.
void BM_Export(benchmark::State& state) {
    OpenDatabase db(int(state.range(0)));
    ExportRequest request;
    request.year = kYear;
    request.months = selected(int(state.range(1)));
    const QString path = workbookPath("export.xlsx");
    double rows = 0, peak = 0;
    for (auto _ : state) {
        QueryDataset result(&db.c, QStringLiteral("FDQueryPCPAIE"));
        const size_t before = heapInUse();
        size_t highest = before;
        int calls = 0;
        // The heap is read at each step and now and then among the rows: the workbook
        // holds every cell until it is saved.
        const ExportOutcome o = PcPaieExport::run(result, request, [&] { return path; }, [&](int position, const QString&) {
            // A position divisible by 5 is always sampled. Because || short-circuits, calls counts
            // only the other positions, and every 500th of them is sampled.
            if (position % 5 == 0 || ++calls % 500 == 0) highest = std::max(highest, heapInUse());
        });
        // Any outcome other than Written fails the run with the export's own message. The rows and
        // peak of that run are still recorded.
        if (o.kind != ExportOutcome::Kind::Written) state.SkipWithError(o.message.toUtf8().constData());
        rows = o.rows;
        // highest starts at before, so the difference is never negative. Heap already held before
        // the run is not counted.
        peak = double(highest - before);
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["file_kB"] = double(QFile(path).size()) / 1e3;
}

// held_MB is what stays allocated once compute returns, while figures is still alive.
void BM_ExportFigures(benchmark::State& state) {
    OpenDatabase db(int(state.range(0)));
    const ExportMonths months = selected(int(state.range(1)));
    double rows = 0, held = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        const ExportFigures figures = ExportFigures::compute(db.c, kYear, months, 22.0, ExportRubrics::load(db.c));
        held = double(heapInUse() - before);
        rows = figures.rowCount();
        // Taking the address keeps the computation from being dropped as unused.
        benchmark::DoNotOptimize(&figures);
    }
    state.counters["rows"] = rows;
    state.counters["held_MB"] = held / 1e6;
}

// The export's cells, ready for the library.
struct Cells {
    std::vector<std::string> headings;
    std::vector<std::string> texts;   // four per row, empty for a null text
    std::vector<double> numbers;      // the rest of the row
    std::vector<char> numberIsNull;
    int rows = 0;
};

// Computes the export's figures and rows once, outside the timing, and flattens them. The first
// four cells of a row are kept as text and the rest as numbers with a null flag each. For example,
// 3 rows of 10 cells give 12 texts and 18 numbers.
Cells cellsOf(Connection& c, const ExportMonths& months) {
    const ResultSet r = ExportDatasets::rows(ExportFigures::compute(c, kYear, months, 22.0, ExportRubrics::load(c)));
    Cells cells;
    for (const FieldDef& f : r.fields) cells.headings.push_back(f.name.toStdString());
    for (const Row& row : r.rows) {
        for (size_t col = 0; col < row.size(); ++col) {
            if (col < 4) {
                cells.texts.push_back(row[col].toString().toStdString());
            } else {
                // A null number keeps a slot with its flag set, so the numbers stay aligned by row
                // and column.
                cells.numbers.push_back(row[col].toDouble());
                cells.numberIsNull.push_back(row[col].isNull());
            }
        }
    }
    cells.rows = int(r.rows.size());
    return cells;
}

void BM_WorkbookFloor(benchmark::State& state) {
    OpenDatabase db(int(state.range(0)));
    const Cells cells = cellsOf(db.c, selected(int(state.range(1))));
    const QByteArray path = QFile::encodeName(workbookPath("floor.xlsx"));
    // The loops below expect every row to have as many cells as there are headings: four texts and
    // columns - 4 numbers.
    const int columns = int(cells.headings.size()), numbers = columns - 4;
    double peak = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        lxw_workbook* workbook = workbook_new(path.constData());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Feuil1");
        // Two heading formats with the same look. Only the first, used for column 0, also gets the
        // number format index 49 that the text format uses.
        lxw_format* heading[2];
        for (lxw_format*& h : heading) {
            h = workbook_add_format(workbook);
            format_set_font_name(h, "Segoe UI");
            format_set_font_size(h, 11);
            format_set_bold(h);
            format_set_bg_color(h, 0xB4E0C6);
            format_set_align(h, LXW_ALIGN_CENTER);
        }
        format_set_num_format_index(heading[0], 49);
        lxw_format* text = workbook_add_format(workbook);
        format_set_num_format_index(text, 49);
        // Row 0 is a 5-point spacer and row 1 the 25-point heading row, so data starts at row 2.
        worksheet_set_row(sheet, 0, 5, nullptr);
        worksheet_set_row(sheet, 1, 25, nullptr);
        for (int col = 0; col < columns; ++col)
            worksheet_write_string(sheet, 1, lxw_col_t(col), cells.headings[size_t(col)].c_str(), heading[col == 0 ? 0 : 1]);
        for (int r = 0; r < cells.rows; ++r) {
            const lxw_row_t row = lxw_row_t(r + 2);
            for (int col = 0; col < 4; ++col) {
                const std::string& t = cells.texts[size_t(r * 4 + col)];
                // An empty string leaves its cell blank. Only column 0 takes the text format.
                if (!t.empty()) worksheet_write_string(sheet, row, lxw_col_t(col), t.c_str(), col == 0 ? text : nullptr);
            }
            for (int k = 0; k < numbers; ++k) {
                // Numbers are stored row by row. For example, with 6 numbers per row, row 2 and k
                // 1 give index 13.
                const size_t i = size_t(r * numbers + k);
                if (!cells.numberIsNull[i]) worksheet_write_number(sheet, row, lxw_col_t(4 + k), cells.numbers[i], nullptr);
            }
        }
        for (int col = 0; col < columns; ++col) worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), 12, col == 0 ? text : nullptr);
        // The filter runs from the heading row 1 down to the last data row, cells.rows + 1. For
        // example, 100 rows end at row 101.
        worksheet_autofilter(sheet, 1, 0, lxw_row_t(cells.rows + 1), lxw_col_t(columns - 1));
        // The peak is read before workbook_close, while the library still holds every cell. The
        // close writes the file and frees the workbook, and it is timed.
        peak = double(heapInUse() - before);
        if (workbook_close(workbook) != LXW_NO_ERROR) state.SkipWithError("workbook_close");
    }
    state.counters["rows"] = cells.rows;
    state.counters["peak_MB"] = peak / 1e6;
}

// Four cases: 1,000 and 10,000 employees, each with January alone or the whole year.
void sizes(benchmark::internal::Benchmark* b) {
    for (int employees : {1000, 10000})
        for (int months : {1, 12}) b->Args({employees, months});
}

} // namespace

BENCHMARK(BM_Export)->Apply(sizes)->Apply(repeated)->ArgNames({"employees", "selected"});
BENCHMARK(BM_WorkbookFloor)->Apply(sizes)->Apply(repeated)->ArgNames({"employees", "selected"});
BENCHMARK(BM_ExportFigures)->Apply(sizes)->Apply(repeated)->ArgNames({"employees", "selected"});
