// The printed statement of a generated company as PDF, measured two ways in one run:
//   BM_StatementPdf       the report engine: layout pass, then ReportPainter onto QPdfWriter,
//                         page by page (what tolve-cli statement --pdf and the preview's export do)
//   BM_StatementPdfFloor  the same texts and lines drawn straight onto a QPdfWriter by a
//                         hand-written loop over the same rows: no template, no primitives
// Both read the statement dataset already open, as the statement dialog finds it.
#include "BenchDatabases.h"
#include "monthly/StatementReport.h"
#include "data/Connection.h"
#include "data/Regional.h"
#include "data/SqlValue.h"
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementTemplate.h"
#include "report/ReportPainter.h"
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

using BenchDatabases::benchMonth;
using BenchDatabases::benchYear;

// Sums glibc's bytes in use from the arena (uordblks) and from separately mapped blocks (hblkhd),
// so the peak samples taken during writing include large buffers allocated outside the arena.
size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Each run writes the same file in the bench data folder again, so pdf_MB reports the file of the
// last iteration.
QString outputPath(const char* name) { return QDir(QStringLiteral(TOLVE_BENCH_DATA)).filePath(QString::fromLatin1(name)); }

// Opens the generated company of the given size and computes the statement once, outside any
// timing, so both benchmarks start from its dataset already open.
struct OpenStatement {
    explicit OpenStatement(int employees) {
        c.setDatabase(BenchDatabases::path(employees));
        c.open();
        statement = std::make_unique<StatementReport>(c, benchMonth(), benchYear(), 22.0);
    }
    Connection c;
    std::unique_ptr<StatementReport> statement;
};

// before and peak are reset at the start of every iteration, so peak_MB is the growth of the last
// iteration only, in decimal megabytes; peak starts equal to before and only rises through
// std::max, so the subtraction cannot wrap.
void memoryCounters(benchmark::State& state, size_t before, size_t peak, const QString& file) {
    state.counters["peak_MB"] = double(peak - before) / 1e6;
    state.counters["pdf_MB"] = double(QFile(file).size()) / 1e6;
}

void BM_StatementPdf(benchmark::State& state) {
    OpenStatement db(int(state.range(0)));
    const QString file = outputPath("statement.pdf");
    double pages = 0;
    size_t before = 0, peak = 0;
    for (auto _ : state) {
        before = peak = heapInUse();
        // The callback ignores its int argument and samples the heap each time write calls it,
        // which is the only moment the peak is observed.
        pages = db.statement->write(file, [&](int) { peak = std::max(peak, heapInUse()); });
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = double(db.statement->statement().recordCount());
    memoryCounters(state, before, peak, file);
}

// ---- the floor: the statement drawn by hand ---------------------------------------

QFont font(double points, bool bold = false, bool italic = false, bool underline = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Unhinted glyphs keep the font metrics independent of the device resolution, so text widths
    // in millimetres match the layout.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Draws the statement by hand in millimetres: row code queues horizontal lines with grid, and
// closeGrid adds the vertical edges and draws everything queued in one drawLines call, so a page's
// lines are painted once, at its end.
struct Floor {
    Floor(QPainter& painter, double unitsPerMm, int monthDays) : p(painter), s(unitsPerMm), days(monthDays) {}
    QPainter& p;
    double s;   // device units per mm
    int days;
    QTextOption centred{Qt::AlignCenter}, left{Qt::AlignLeft | Qt::AlignVCenter}, right{Qt::AlignRight | Qt::AlignTop};
    QFont f7 = font(7), f8 = font(8), f9 = font(9), f10b = font(10, true), f12b = font(12, true), f14 = font(14, true, false, true);
    std::vector<QLineF> lines;
    double x[38] = {};   // column edges

    // Converts a rectangle given in millimetres to device units; at 1200 dpi s is about 47.24, so
    // a 10 mm width becomes about 472 units.
    QRectF r(double l, double t, double w, double h) const { return QRectF(l * s, t * s, w * s, h * s); }
    // Empty texts are skipped, so null cells and days with no value set no font and draw nothing.
    void text(const QFont& f, const QRectF& rect, const QString& t, const QTextOption& o) {
        if (t.isEmpty()) return;
        p.setFont(f);
        p.drawText(rect, t, o);
    }
    void grid(double top, double height) {
        lines.emplace_back(x[0] * s, top * s, x[37] * s, top * s);
        lines.emplace_back(x[0] * s, (top + height) * s, x[37] * s, (top + height) * s);
    }
    // Closes the page's grid with the 38 column edges from top to bottom, then draws them with the
    // queued row lines in a 0.2 mm pen and empties the queue for the next page.
    void closeGrid(double top, double bottom) {
        for (int i = 0; i <= 37; ++i) lines.emplace_back(x[i] * s, top * s, x[i] * s, bottom * s);
        p.setPen(QPen(Qt::black, 0.2 * s));
        p.drawLines(lines.data(), int(lines.size()));
        lines.clear();
    }
};

void BM_StatementPdfFloor(benchmark::State& state) {
    OpenStatement db(int(state.range(0)));
    // statement() returns a const dataset, but the loop moves its cursor with first and next,
    // hence the cast.
    Dataset& rows = const_cast<QueryDataset&>(db.statement->statement());
    const QString file = outputPath("statement-floor.pdf");
    const int month = benchMonth(), year = benchYear();
    const QChar sep = Regional::decimalSeparator();
    // A null value gives an empty string, which text then leaves undrawn.
    auto number = [&](const QVariant& v) { return v.isNull() ? QString() : SqlValue::shortestNumber(v.toDouble(), sep); };
    const int cMat = rows.fieldIndex("MATRICULE"), cNom = rows.fieldIndex("NOM"), cPre = rows.fieldIndex("PRENOM"),
              cReg = rows.fieldIndex("REGIME"), cCf = rows.fieldIndex("CENTRE_DE_FRAIS"), cLib = rows.fieldIndex("LIBELLE_CF"),
              cJ1 = rows.fieldIndex("J1"), cTh = rows.fieldIndex("Total_Heures"), cTj = rows.fieldIndex("Total_Jours"),
              cPr = rows.fieldIndex("PANIER_RESTANT"), cGh = rows.fieldIndex("Total_General_Heures"),
              cGj = rows.fieldIndex("Total_General_Jours"), cH = rows.fieldIndex("Heures_Mensuelles_Config");
    double pages = 0;
    size_t before = 0, peak = 0;
    ReportPainter::registerFontSubstitutes();
    for (auto _ : state) {
        before = peak = heapInUse();
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QPdfWriter writer(&out);
        // A4 landscape with no margins, so every coordinate is measured from the paper's edge; the
        // grid spans 5 to 291.78 mm of the 297.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        // s converts millimetres to the writer's device units (resolution in dots per inch divided
        // by 25.4).
        Floor f(painter, writer.resolution() / 25.4, StatementDayColumns::daysInMonth(year, month));
        f.x[0] = 5, f.x[1] = 17, f.x[2] = 53.78, f.x[3] = 60.58;
        // Edge 3 + d is the right edge of day d, its left edge plus 6.8 mm; the edges of all 31
        // days are set even in shorter months, so the grid keeps its columns.
        for (int d = 1; d <= 31; ++d) f.x[3 + d] = 5 + StatementTemplate::dayLeft(d) + 6.8;
        f.x[35] = 5 + 273.18, f.x[36] = 5 + 279.98, f.x[37] = 5 + 286.78;
        int page = 0;
        double y = 0, gridTop = 0;
        // The first call does not start a new PDF page, since the writer already has one; every
        // call leaves y just under the 5 mm heading row.
        auto startPage = [&](const QString& centre) {
            if (page++) writer.newPage();
            f.text(f.f14, f.r(20, 8, 268, 10), QStringLiteral("ETAT MENSUEL DE POINTAGE"), f.centred);
            f.text(f.f12b, f.r(20, 16.65, 268, 5), QStringLiteral("Mois   %1").arg(year), f.centred);
            f.text(f.f12b, f.r(5, 36.25, 287, 6), centre, f.left);
            const char* headings[] = {"MATR", "NOM & PRENOM", "REG"};
            for (int i = 0; i < 37; ++i) {
                // Columns 0 to 2 take their names, 3 to 33 the day numbers 1 to 31, and 34 to 36
                // all read T/H.
                const QString h = i < 3 ? QString::fromLatin1(headings[i]) : i < 34 ? QString::number(i - 2) : QStringLiteral("T/H");
                f.text(f.f9, f.r(f.x[i], 42.25, f.x[i + 1] - f.x[i], 5), h, f.centred);
            }
            f.grid(42.25, 5);
            gridTop = 42.25;
            y = 47.25;
        };
        // Closes the grid down to the last row drawn, prints the page number at 199 mm and samples
        // the heap once per page.
        auto endPage = [&] {
            f.closeGrid(gridTop, y);
            f.text(f.f10b, f.r(5, 199, 287, 6), QStringLiteral("Page %1").arg(page), f.centred);
            peak = std::max(peak, heapInUse());
        };
        rows.first();
        QVariant centre;
        double sumH = 0, sumJ = 0;
        int n = 0;
        // A footer needs 9 mm above the page number; if it does not fit it goes onto a new page
        // headed by the label alone. The two rates are (1 - sumH/owed)*100 and sumH/owed*100: with
        // n = 4 and h = 150, owed is 600 and sumH = 540 gives 10.00 and 90.00; both stay blank
        // when owed is zero.
        auto groupFooter = [&](const QString& label, const QVariant& h) {
            if (y + 9 > 199) endPage(), startPage(label);
            const double owed = n * h.toDouble();
            f.text(f.f10b, f.r(5, y, 287, 9),
                   QStringLiteral("Total du centre : %1 | Heures totales : %2 h | Jours totaux : %3 j | Nb employés : %4 | "
                                  "Taux présence : %5 % | Taux absence : %6 %")
                       .arg(label, number(sumH), number(sumJ)).arg(n)
                       .arg(owed ? Regional::formatFloat("0.00", (1 - sumH / owed) * 100) : QString(),
                            owed ? Regional::formatFloat("0.00", sumH / owed * 100) : QString()),
                   f.right);
            y += 9;
        };
        // The footer of a centre is written once the cursor is already on the next centre's first
        // row, so the previous row's label and hours are kept here.
        QString lastLabel;
        QVariant lastHours;
        while (!rows.eof()) {
            const QVariant cf = rows.currentValue(cCf);
            const QString label = rows.currentValue(cLib).toString();
            // Each cost centre starts on its own page, after the previous centre's footer, and its
            // totals and count start again from zero.
            if (page == 0 || cf != centre) {
                if (page) {
                    groupFooter(lastLabel, lastHours);
                    endPage();
                }
                startPage(cf.toString() + QStringLiteral(" - ") + label);
                centre = cf;
                sumH = sumJ = 0;
                n = 0;
            }
            // A 7 mm row that would pass 199 mm moves to a new page with the same heading; the
            // centre's sums carry on across it.
            if (y + 7 > 199) {
                endPage();
                startPage(cf.toString() + QStringLiteral(" - ") + label);
            }
            f.text(f.f9, f.r(f.x[0], y, 12, 7), rows.currentValue(cMat).toString(), f.centred);
            f.text(f.f8, f.r(f.x[1] + 0.5, y, 35.78, 7), rows.currentValue(cNom).toString() + u' ' + rows.currentValue(cPre).toString(), f.left);
            f.text(f.f7, f.r(f.x[2], y, 6.8, 7), rows.currentValue(cReg).toString(), f.centred);
            // Only the days of the month get cell text, read from the consecutive fields starting
            // at J1.
            for (int d = 1; d <= f.days; ++d)
                f.text(f.f7, f.r(f.x[2 + d], y, 6.8, 7), rows.currentValue(cJ1 + d - 1).toString(), f.centred);
            f.text(f.f7, f.r(f.x[34], y, 6.8, 7), number(rows.currentValue(cTh)), f.centred);
            f.text(f.f7, f.r(f.x[35], y, 6.8, 7), number(rows.currentValue(cTj)), f.centred);
            f.text(f.f7, f.r(f.x[36], y, 6.8, 7), number(rows.currentValue(cPr)), f.centred);
            f.grid(y, 7);
            // The footer totals add the general totals columns, not the row's printed Total_Heures
            // and Total_Jours.
            sumH += rows.currentValue(cGh).toDouble();
            sumJ += rows.currentValue(cGj).toDouble();
            ++n;
            lastLabel = label;
            lastHours = rows.currentValue(cH);
            y += 7;
            rows.next();
        }
        groupFooter(lastLabel, lastHours);
        endPage();
        // Ends the painter before the writer and then the file go out of scope (destroyed in
        // reverse order of declaration), so the PDF is complete before the file closes.
        painter.end();
        pages = page;
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = double(rows.recordCount());
    memoryCounters(state, before, peak, file);
}

} // namespace

// Both cases run at 10000 employees with five repetitions, reporting only the aggregates and their
// minimum.
BENCHMARK(BM_StatementPdf)
    ->ArgName("employees")->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK(BM_StatementPdfFloor)
    ->ArgName("employees")->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
