/*
 * Lays a report template out over its data sources into prepared pages, a step at a time. The
 * constructor copies the template and compiles it: each master data band becomes a section with
 * the header and group header before it and the footers after it, every expression is bound to
 * field slots (positions in a per-source row buffer) and to accumulator slots, and text styles are
 * shared through one table. Running is a state machine: advance does one step (start, title, one
 * section step, summary, finish), and finished pages wait in a queue that nextPage empties one
 * page at a time. Impl is itself the evaluation context that expressions read from while they run.
 */
#include "report/ReportLayout.h"
#include "data/AppError.h"
#include "report/LineMerger.h"
#include "report/PageSpace.h"
#include "report/ReportTextParts.h"
#include "report/ReportValue.h"
#include <QHash>
#include <array>
#include <deque>
#include <optional>

namespace {

using Kind = ReportBand::Kind;

// A template text ready to print; style and object are indexes into the shared styles table,
// limited to 16 bits.
struct CompiledText {
    QRectF rect;   // left from the margin, top from the band's top
    ReportTextParts parts;
    QString displayFormat;
    QRgb fill = 0;
    bool hasFill = false;
    bool frame = false;
    float frameWidth = 0.2f;
    quint16 style = 0;
    quint16 object = 0;
};

// band points into Impl::tmpl, which the layout owns.
struct CompiledBand {
    const ReportBand* band = nullptr;
    std::vector<CompiledText> texts;
    double height() const { return band->height; }
};

// argument is null for COUNT; for SUM it points at the argument program owned by a compiled text's
// expression.
struct Accumulator {
    ReportExpression::Aggregate kind;
    const ReportExpression* argument;
    bool groupScope;   // reset at each group; otherwise over the whole data band
    double sum = 0;
    qint64 count = 0;
};

// accumulators holds indexes into Impl::accumulators for every aggregate in this section's
// footers.
struct Section {
    int source = -1;   // index into Impl::sources
    std::optional<CompiledBand> header, groupHeader, data, groupFooter, footer;
    std::unique_ptr<ReportExpression> condition;
    std::vector<int> accumulators;
};

// One source as the run reads it: the columns the template names, for the current
// row and the one before (a group footer speaks of the group's last row, read before
// the next row showed that the group had ended).
struct SourceState {
    ReportDataSource* source = nullptr;
    std::vector<int> columns;
    std::array<std::vector<QVariant>, 2> rows;
    int current = 0;
    // Switches buffers before filling, so the other buffer keeps the previous row; at eof the row
    // is all nulls.
    void read() {
        current = 1 - current;
        std::vector<QVariant>& r = rows[size_t(current)];
        for (size_t i = 0; i < columns.size(); ++i) r[i] = source->eof() ? QVariant() : source->value(columns[i]);
    }
};

// Two nulls count as the same group key, a null and a non-null as different ones.
bool sameKey(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

QString kindName(Kind k) {
    switch (k) {
    case Kind::GroupHeader: return QStringLiteral("en-tête de groupe");
    case Kind::GroupFooter: return QStringLiteral("pied de groupe");
    case Kind::Header: return QStringLiteral("en-tête de données");
    case Kind::Footer: return QStringLiteral("pied de données");
    default: return QStringLiteral("bande");
    }
}

} // namespace

struct ReportLayout::Impl : ReportEvalContext {
    ReportTemplate tmpl;
    const ReportPage* pageDef = nullptr;
    std::vector<SourceState> sources;
    // Each field slot maps to a source and a position in that source's columns and row buffers.
    std::vector<std::pair<int, int>> slots;   // field slot -> (source, column position)
    std::vector<Accumulator> accumulators;
    // The same table is given to every page and returned by styles().
    std::shared_ptr<PreparedStyles> styles = std::make_shared<PreparedStyles>();
    std::optional<CompiledBand> pageHeader, pageFooter, title, summary;
    std::vector<Section> sections;

    // Run state: the run goes a step at a time (a band, a row), so pages can be asked
    // for one by one; finished pages wait in `ready`.
    enum class Step { Start, Title, Sections, Summary, Finish, Done };
    enum class SectionStep { Begin, Rows, End };
    Step step = Step::Start;
    size_t sectionIndex = 0;
    SectionStep sectionStep = SectionStep::Begin;
    bool firstRow = true;
    QVariant groupKey;
    qint64 rowsDone = 0;        // data rows laid out, every section
    // Worked out on the first call to progress, because rowCount may not be cheap.
    qint64 rowsTotal = -2;      // -2: not asked yet, -1: unknown
    // Raised by startPage, so it is the number of pages begun; run returns it.
    int pageNumber = 0;
    PageSpace space;
    PreparedPage current;
    // Frame lines gathered for the current page and taken by finishPage.
    LineMerger lines;
    std::deque<PreparedPage> ready;

    // ReportEvalContext
    QVariant field(int slot) const override {
        // Reads the current row buffer, so what a field gives depends on which buffer
        // emitWithPreviousRow has made current.
        const auto& [s, i] = slots[size_t(slot)];
        const SourceState& st = sources[size_t(s)];
        return st.rows[size_t(st.current)][size_t(i)];
    }
    QVariant aggregate(int slot) const override {
        const Accumulator& a = accumulators[size_t(slot)];
        if (a.kind == ReportExpression::Aggregate::Count) return a.count;
        // A SUM over no rows, or over rows with no numeric value, reads 0.
        return a.sum;   // over no value at all: 0, as a total reads
    }
    int page() const override { return pageNumber; }

    // --- compiling ---------------------------------------------------------

    int sourceIndex(const ReportSources& all, const QString& name, const QString& where) {
        for (size_t i = 0; i < sources.size(); ++i)
            if (sources[i].source->name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
        ReportDataSource* s = all.find(name);
        if (!s) throw AppError(QStringLiteral("Source de données inconnue « %1 » (%2)").arg(name, where));
        if (!s->isOpen()) throw AppError(QStringLiteral("La source de données « %1 » n'est pas ouverte (%2)").arg(name, where));
        sources.push_back({s, {}, {}, 0});
        return int(sources.size() - 1);
    }

    // The same source and column give back the existing slot, so a field named in several texts is
    // read once per row.
    int fieldSlot(const ReportSources& all, const QString& source, const QString& fieldName, const QString& where) {
        const int s = sourceIndex(all, source, where);
        SourceState& st = sources[size_t(s)];
        const int column = st.source->fieldIndex(fieldName);
        if (column < 0)
            throw AppError(QStringLiteral("Champ inconnu « %1 » dans la source « %2 » (%3)").arg(fieldName, st.source->name(), where));
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].first == s && st.columns[size_t(slots[i].second)] == column) return int(i);
        st.columns.push_back(column);
        slots.push_back({s, int(st.columns.size() - 1)});
        return int(slots.size() - 1);
    }

    // An invalid colour is stored as opaque black; styles are compared one by one and equal ones
    // share an index.
    quint16 styleOf(const ReportText& o) {
        const TextStyle style{o.font, o.hAlign, o.vAlign, o.color.isValid() ? o.color.rgba() : 0xff000000u,
                              o.wordWrap, o.rightToLeft, o.shrinkTo, o.keepLastLines};
        for (size_t i = 0; i < styles->styles.size(); ++i)
            if (styles->styles[i] == style) return quint16(i);
        styles->styles.push_back(style);
        return quint16(styles->styles.size() - 1);
    }

    // Invisible objects are skipped entirely: no fill, frame, text or object name.
    CompiledBand compileBand(const ReportBand& band, const ReportSources& all, Section* section) {
        CompiledBand c;
        c.band = &band;
        for (const ReportText& o : band.objects) {
            if (!o.visible) continue;
            const QString where = QStringLiteral("objet %1").arg(o.name);
            CompiledText t;
            t.rect = QRectF(o.left, o.top, o.width, o.height);
            try {
                t.parts = ReportTextParts::parse(o.text);
            } catch (const AppError& e) {
                throw AppError(e.text() + QStringLiteral(" (%1)").arg(where));
            }
            // section is null for the page header and footer, title and summary, so aggregates
            // there are always refused.
            const bool aggregatesAllowed = section && (band.kind == Kind::GroupFooter || band.kind == Kind::Footer);
            for (auto& part : t.parts.parts()) {
                if (!part.expression) continue;
                part.expression->bind(
                    [&](const QString& s, const QString& f) { return fieldSlot(all, s, f, where); },
                    [&](ReportExpression::Aggregate kind, const ReportExpression* argument) {
                        if (!aggregatesAllowed)
                            throw AppError(QStringLiteral("SUM et COUNT ne s'emploient que dans un pied de groupe ou de données (%1)").arg(where));
                        // Aggregates in a group footer restart with each group; those in a data
                        // footer run over the whole section.
                        accumulators.push_back({kind, argument, band.kind == Kind::GroupFooter});
                        section->accumulators.push_back(int(accumulators.size() - 1));
                        return int(accumulators.size() - 1);
                    });
            }
            t.displayFormat = o.displayFormat;
            t.hasFill = o.fill.isValid() && o.fill.alpha() > 0;
            t.fill = o.fill.rgba();
            t.frame = o.frame;
            t.frameWidth = float(o.frameWidth);
            t.style = styleOf(o);
            // Checked before the narrowing below, so neither index wraps past the 16-bit limit.
            if (styles->objectNames.size() >= 0xffff || styles->styles.size() >= 0xffff)
                throw AppError(QStringLiteral("Le modèle « %1 » a trop d'objets").arg(tmpl.name));
            t.object = quint16(styles->objectNames.size());
            styles->objectNames.push_back(o.name);
            c.texts.push_back(std::move(t));
        }
        return c;
    }

    // Only the template's first page is used. Bands are read in order: a header and a group header
    // wait for the next master data band, and footers attach to the last one. For Header H,
    // GroupHeader G, MasterData D, GroupFooter F, there is one section with header H, group header
    // G, data D and group footer F.
    void compile(const ReportSources& all) {
        if (tmpl.pages.empty()) throw AppError(QStringLiteral("Le modèle « %1 » n'a pas de page").arg(tmpl.name));
        pageDef = &tmpl.pages.front();
        const ReportBand* pendingHeader = nullptr;
        const ReportBand* pendingGroup = nullptr;
        Section* last = nullptr;
        // Page header and footer, title and summary may each appear once, and are compiled without
        // a section so they cannot aggregate.
        auto single = [&](std::optional<CompiledBand>& slot, const ReportBand& b) {
            if (slot) throw AppError(QStringLiteral("Le modèle a deux bandes du même genre que « %1 »").arg(b.name));
            slot = compileBand(b, all, nullptr);
        };
        for (const ReportBand& b : pageDef->bands) {
            switch (b.kind) {
            case Kind::PageHeader: single(pageHeader, b); break;
            case Kind::PageFooter: single(pageFooter, b); break;
            case Kind::ReportTitle: single(title, b); break;
            case Kind::ReportSummary: single(summary, b); break;
            case Kind::Header:
                pendingHeader = &b;
                break;
            case Kind::GroupHeader:
                pendingGroup = &b;
                break;
            case Kind::MasterData: {
                sections.emplace_back();
                Section& s = sections.back();
                // The data source is registered before the header is compiled, so the section's
                // source comes first in sources.
                s.source = sourceIndex(all, b.dataSource, QStringLiteral("bande %1").arg(b.name));
                if (pendingHeader) s.header = compileBand(*pendingHeader, all, &s);
                if (pendingGroup) {
                    const ReportBand& g = *pendingGroup;
                    s.groupHeader = compileBand(g, all, &s);
                    QString cond = g.condition.trimmed();
                    // A condition written as [src."K"] is read as src."K".
                    if (cond.startsWith(u'[') && cond.endsWith(u']')) cond = cond.mid(1, cond.size() - 2);
                    const QString where = QStringLiteral("bande %1").arg(g.name);
                    try {
                        s.condition = std::make_unique<ReportExpression>(ReportExpression::parse(cond));
                    } catch (const AppError& e) {
                        throw AppError(e.text() + QStringLiteral(" (%1)").arg(where));
                    }
                    // The key is read from fields only; any aggregate in it is refused.
                    s.condition->bind([&](const QString& src, const QString& f) { return fieldSlot(all, src, f, where); },
                                      [&](ReportExpression::Aggregate, const ReportExpression*) -> int {
                                          throw AppError(QStringLiteral("Une condition de groupe ne peut pas agréger (%1)").arg(where));
                                      });
                }
                s.data = compileBand(b, all, &s);
                pendingHeader = pendingGroup = nullptr;
                last = &s;
                break;
            }
            case Kind::GroupFooter:
            case Kind::Footer: {
                // A footer placed before any master data band has nothing to attach to and is
                // refused.
                if (!last) throw AppError(QStringLiteral("Le %1 « %2 » ne suit aucune bande de données").arg(kindName(b.kind), b.name));
                auto& slot = b.kind == Kind::GroupFooter ? last->groupFooter : last->footer;
                if (slot) throw AppError(QStringLiteral("La bande de données a deux %1s (« %2 »)").arg(kindName(b.kind), b.name));
                slot = compileBand(b, all, last);
                break;
            }
            }
        }
        // A header or group header left waiting at the end has no data band to attach to.
        if (pendingHeader || pendingGroup) {
            const ReportBand* b = pendingHeader ? pendingHeader : pendingGroup;
            throw AppError(QStringLiteral("L'%1 « %2 » n'est suivi d'aucune bande de données").arg(kindName(b->kind), b->name));
        }
        // Buffers are sized once every column is known, since read writes by position.
        for (SourceState& s : sources) {
            s.rows[0].resize(s.columns.size());
            s.rows[1].resize(s.columns.size());
        }
    }

    // --- running -----------------------------------------------------------

    double footerHeight() const { return pageFooter ? pageFooter->height() : 0; }

    // Rects are shifted by the left margin and the band's top; fill and frame are drawn even when
    // the text comes out empty, but an empty text is not kept.
    void emitTexts(const CompiledBand& band, double top) {
        const double left = pageDef->leftMargin;
        for (const CompiledText& t : band.texts) {
            const QRectF r = t.rect.translated(left, top);
            if (t.hasFill) current.fills.push_back({r, t.fill, t.object});
            if (t.frame) lines.addRect(r, t.frameWidth);
            QString text = t.parts.evaluate(*this, t.displayFormat);
            if (!text.isEmpty()) current.texts.push_back({r, std::move(text), t.style, t.object});
        }
    }

    // With a height of 297, margins of 10, a header of 20 and a footer of 15, bands may use from
    // 30 down to 272.
    void startPage() {
        ++pageNumber;
        current = PreparedPage();
        current.number = pageNumber;
        current.size = QSizeF(pageDef->width, pageDef->height);
        current.styles = styles;
        double top = pageDef->topMargin;
        if (pageHeader) {
            emitTexts(*pageHeader, top);
            top += pageHeader->height();
        }
        space = PageSpace(top, pageDef->height - pageDef->bottomMargin - footerHeight());
    }

    // The footer sits at a fixed place above the bottom margin, whatever space is left; taking the
    // lines starts the next page with none.
    void finishPage() {
        if (pageFooter) emitTexts(*pageFooter, pageDef->height - pageDef->bottomMargin - pageFooter->height());
        current.lines = lines.take();
        ready.push_back(std::move(current));
    }

    // The band goes on a new page when the current page's space says it does not fit.
    void emitBand(const CompiledBand& band) {
        if (space.needsNewPage(band.height())) {
            finishPage();
            startPage();
        }
        emitTexts(band, space.place(band.height()));
    }

    // groupOnly is used at a group change; a section's start resets every accumulator of the
    // section.
    void resetAccumulators(const Section& s, bool groupOnly) {
        for (int i : s.accumulators) {
            Accumulator& a = accumulators[size_t(i)];
            if (groupOnly && !a.groupScope) continue;
            a.sum = 0;
            a.count = 0;
        }
    }

    // Every row counts for every accumulator of the section; a SUM adds its argument only when
    // that converts to a number.
    void accumulate(const Section& s) {
        for (int i : s.accumulators) {
            Accumulator& a = accumulators[size_t(i)];
            ++a.count;
            if (a.argument) {
                const QVariant v = a.argument->evaluate(*this);
                if (const auto x = ReportValue::toNumber(v)) a.sum += *x;
            }
        }
    }

    // The group footer is printed with the group's last row as the current one.
    void emitWithPreviousRow(SourceState& st, const CompiledBand& band) {
        // layRow has already switched buffers for the new row, so switching once shows the
        // previous row, and switching back restores the new one.
        st.current = 1 - st.current;
        emitBand(band);
        st.current = 1 - st.current;
    }

    void nextSection() {
        ++sectionIndex;
        sectionStep = SectionStep::Begin;
    }

    // One row of a data band, with the group it may start.
    void layRow(const Section& s, SourceState& st) {
        st.read();
        if (s.groupHeader) {
            const QVariant k = s.condition->evaluate(*this);
            if (firstRow || !sameKey(k, groupKey)) {
                if (!firstRow && s.groupFooter) emitWithPreviousRow(st, *s.groupFooter);
                resetAccumulators(s, true);
                // Only when something is already on the page, so a group that starts at the top
                // does not leave a blank page.
                if (s.groupHeader->band->startNewPage && !space.atTop()) {
                    finishPage();
                    startPage();
                }
                emitBand(*s.groupHeader);
                groupKey = k;
            }
        }
        accumulate(s);
        emitBand(*s.data);
        firstRow = false;
        ++rowsDone;
        st.source->next();
    }

    // Each call does one thing: begin the section, lay one row, or close it.
    void stepSection() {
        if (sectionIndex >= sections.size()) {
            step = Step::Summary;
            return;
        }
        const Section& s = sections[sectionIndex];
        SourceState& st = sources[size_t(s.source)];
        switch (sectionStep) {
        case SectionStep::Begin:
            st.source->first();
            // A section with no rows prints nothing at all, neither its header nor its footers.
            if (st.source->eof()) {
                nextSection();
                return;
            }
            resetAccumulators(s, false);
            if (s.header) {
                // The header shows the first row; layRow reads that same row again into the other
                // buffer, as the source has not moved yet.
                st.read();
                emitBand(*s.header);
            }
            firstRow = true;
            groupKey = QVariant();
            sectionStep = SectionStep::Rows;
            return;
        case SectionStep::Rows:
            if (st.source->eof()) sectionStep = SectionStep::End;
            else layRow(s, st);
            return;
        case SectionStep::End:
            // The last row stays current for the footers and whatever prints after.
            if (s.groupHeader && s.groupFooter) emitBand(*s.groupFooter);
            if (s.footer) emitBand(*s.footer);
            nextSection();
            return;
        }
    }

    void advance() {
        switch (step) {
        case Step::Start:
            // Texts outside the data bands read their source's first row.
            for (SourceState& st : sources) {
                st.source->first();
                st.read();
            }
            startPage();
            step = Step::Title;
            break;
        case Step::Title:
            if (title) emitBand(*title);
            step = Step::Sections;
            break;
        case Step::Sections: stepSection(); break;
        case Step::Summary:
            if (summary) emitBand(*summary);
            step = Step::Finish;
            break;
        case Step::Finish:
            finishPage();
            step = Step::Done;
            break;
        case Step::Done: break;
        }
    }

    // Runs steps until a page is ready or the run is done; false only then with the queue empty.
    bool nextPage(PreparedPage& out) {
        while (ready.empty() && step != Step::Done) advance();
        if (ready.empty()) return false;
        out = std::move(ready.front());
        ready.pop_front();
        return true;
    }

    // With sections of 30 and 70 rows and 25 rows laid out, this gives 0.25; any source that
    // cannot tell its count makes it -1.
    double progress() {
        if (step == Step::Done && ready.empty()) return 1.0;
        if (rowsTotal == -2) {
            rowsTotal = 0;
            for (const Section& s : sections) {
                const qint64 n = sources[size_t(s.source)].source->rowCount();
                if (n < 0) {
                    rowsTotal = -1;
                    break;
                }
                rowsTotal += n;
            }
        }
        if (rowsTotal < 0) return -1;
        // With no rows to lay, progress only shows 0 or, once done, 1.
        if (rowsTotal == 0) return step == Step::Done ? 1.0 : 0.0;
        return std::min(1.0, double(rowsDone) / double(rowsTotal));
    }
};

// Copies the template first, because compiled bands point into d->tmpl; compile throws AppError
// for a template it cannot use.
ReportLayout::ReportLayout(const ReportTemplate& reportTemplate, const ReportSources& sources) : d(std::make_unique<Impl>()) {
    d->tmpl = reportTemplate;
    d->compile(sources);
}

ReportLayout::~ReportLayout() = default;

// Taken from the template's first page, the only one laid out.
QSizeF ReportLayout::pageSize() const { return QSizeF(d->pageDef->width, d->pageDef->height); }
std::shared_ptr<const PreparedStyles> ReportLayout::styles() const { return d->styles; }

bool ReportLayout::nextPage(PreparedPage& page) { return d->nextPage(page); }
double ReportLayout::progress() const { return d->progress(); }

int ReportLayout::run(const std::function<void(PreparedPage&&)>& pageDone) {
    PreparedPage page;
    while (d->nextPage(page)) pageDone(std::move(page));
    return d->pageNumber;
}

// The template is copied into the result along with every page.
PreparedReport ReportLayout::prepare(const ReportTemplate& reportTemplate, const ReportSources& sources) {
    PreparedReport r;
    r.reportTemplate = reportTemplate;
    ReportLayout layout(reportTemplate, sources);
    layout.run([&](PreparedPage&& p) { r.pages.push_back(std::move(p)); });
    return r;
}
