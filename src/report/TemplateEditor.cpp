/*
 * Holds the template being edited, the template as last saved, the selected box and a bounded undo
 * stack of full template copies. Every edit goes through change or an explicit record call, which
 * pushes a snapshot before the template is altered. Move, Resize and Text edits repeated on the
 * same box merge into the step already open until endRun or a new selection. Structural edits
 * close the run before and after themselves. Only boxes of the first page are addressed.
 */
#include "report/TemplateEditor.h"
#include "data/AppError.h"
#include "report/ReportTextParts.h"
#include <QRegularExpression>
#include <cmath>

namespace {

// Positions keep hundredths of a millimetre: nudges of 0.1 mm add up without drift.
double hundredths(double mm) { return std::round(mm * 100) / 100; }

// Size in millimetres given to a box created by addText.
constexpr double kNewWidth = 50, kNewHeight = 6;

} // namespace

// m_saved starts equal to the template, so isModified is false until an edit.
TemplateEditor::TemplateEditor(ReportTemplate reportTemplate) : m_template(std::move(reportTemplate)), m_saved(m_template) {}

// Example: bands holding 2 and 1 boxes give {0,0}, {0,1}, {1,0}. With no page, the list is empty.
std::vector<TemplateEditor::Ref> TemplateEditor::objects() const {
    std::vector<Ref> refs;
    if (m_template.pages.empty()) return refs;
    const auto& bands = m_template.pages.front().bands;
    for (int b = 0; b < int(bands.size()); ++b)
        for (int o = 0; o < int(bands[size_t(b)].objects.size()); ++o) refs.push_back({b, o});
    return refs;
}

// Builds a DesignSheet from the current template on every call and passes its band and object
// indexes through.
TemplateEditor::Ref TemplateEditor::objectAt(QPointF sheetMm) const {
    const auto [band, object] = sheet().objectAt(sheetMm);
    return {band, object};
}

// The ref must index a box of the first page, otherwise nothing is selected. Changing the
// selection closes the run, so a later nudge on another box opens its own undo step.
void TemplateEditor::select(Ref ref) {
    const bool known = ref.valid() && !m_template.pages.empty() && ref.band < int(m_template.pages.front().bands.size()) &&
                       ref.object < int(m_template.pages.front().bands[size_t(ref.band)].objects.size());
    const Ref chosen = known ? ref : Ref();
    if (!(chosen == m_selection)) endRun();
    m_selection = chosen;
}

// The indexes are only used unchecked here. Every path that changes the set of boxes resets or
// reassigns m_selection, which keeps them in range.
ReportText* TemplateEditor::current() {
    if (!m_selection.valid()) return nullptr;
    return &m_template.pages.front().bands[size_t(m_selection.band)].objects[size_t(m_selection.object)];
}

// current does not modify anything, so the const version reuses it.
const ReportText* TemplateEditor::selected() const { return const_cast<TemplateEditor*>(this)->current(); }

QString TemplateEditor::bandName(int band) const {
    if (m_template.pages.empty() || band < 0 || band >= int(m_template.pages.front().bands.size())) return QString();
    return m_template.pages.front().bands[size_t(band)].name;
}

// Example: three moveBy calls on one box push one snapshot, and a single undo returns the box to
// where it was before the first call. Geometry, Font, Look and Structure always push a snapshot.
// Past kUndoDepth steps, the oldest step is dropped.
void TemplateEditor::record(Change kind) {
    const bool continues = kind == m_run && m_selection == m_runObject &&
                           (kind == Change::Move || kind == Change::Resize || kind == Change::Text);
    m_run = kind;
    m_runObject = m_selection;
    if (continues) return;
    m_undo.push_back({m_template, m_selection});
    if (m_undo.size() > size_t(kUndoDepth)) m_undo.pop_front();
}

template <typename F>
void TemplateEditor::change(Change kind, F&& apply) {
    ReportText* o = current();
    if (!o) return;
    ReportText after = *o;
    apply(after);
    // An edit that changes nothing leaves both the undo stack and the open run untouched.
    if (after == *o) return;   // nothing to undo
    record(kind);              // copies the template; o still points into it
    *o = std::move(after);
}

// Example: left 10.0 nudged by 0.1 ten times stays on whole hundredths and ends at 11.0.
void TemplateEditor::moveBy(double dx, double dy) {
    change(Change::Move, [&](ReportText& o) {
        o.left = hundredths(o.left + dx);
        o.top = hundredths(o.top + dy);
    });
}

// Example: width 1.5 with dw -2 is clamped to kMinSize, giving 1.0.
void TemplateEditor::resizeBy(double dw, double dh) {
    change(Change::Resize, [&](ReportText& o) {
        o.width = hundredths(std::max(kMinSize, o.width + dw));
        o.height = hundredths(std::max(kMinSize, o.height + dh));
    });
}

void TemplateEditor::setGeometry(const QRectF& r) {
    change(Change::Geometry, [&](ReportText& o) {
        o.left = hundredths(r.x());
        o.top = hundredths(r.y());
        o.width = hundredths(std::max(kMinSize, r.width()));
        o.height = hundredths(std::max(kMinSize, r.height()));
    });
}

// The parse result is thrown away: it only checks that the text can be read, before any undo step
// is pushed.
void TemplateEditor::setText(const QString& text) {
    if (!current()) return;
    ReportTextParts::parse(text);   // throws before anything changes
    change(Change::Text, [&](ReportText& o) { o.text = text; });
}

void TemplateEditor::setFontFamily(const QString& family) {
    // A blank family is ignored. The family is stored trimmed.
    if (family.trimmed().isEmpty()) return;
    change(Change::Font, [&](ReportText& o) { o.font.family = family.trimmed(); });
}

// The size is limited to the range 1 to 200 points.
void TemplateEditor::setFontSize(double points) {
    change(Change::Font, [&](ReportText& o) { o.font.pointSize = std::clamp(points, 1.0, 200.0); });
}

void TemplateEditor::setBold(bool bold) {
    change(Change::Font, [&](ReportText& o) { o.font.bold = bold; });
}
void TemplateEditor::setHAlign(ReportText::HAlign a) {
    change(Change::Look, [&](ReportText& o) { o.hAlign = a; });
}
void TemplateEditor::setVAlign(ReportText::VAlign a) {
    change(Change::Look, [&](ReportText& o) { o.vAlign = a; });
}
void TemplateEditor::setRightToLeft(bool rtl) {
    change(Change::Look, [&](ReportText& o) { o.rightToLeft = rtl; });
}
void TemplateEditor::setFrame(bool frame) {
    change(Change::Look, [&](ReportText& o) { o.frame = frame; });
}
void TemplateEditor::setFill(const QColor& fill) {
    change(Change::Look, [&](ReportText& o) { o.fill = fill.isValid() ? fill : QColor(); });
}

// Scans every page, not only the first. Example: Memo3, Memo12 and Memo07 give highest 12, so the
// name is "Memo13". The match is case-sensitive, so "memo5" is not counted.
QString TemplateEditor::freeName() const {
    static const QRegularExpression memo(QStringLiteral("^Memo(\\d+)$"));
    int highest = 0;
    for (const ReportPage& p : m_template.pages)
        for (const ReportBand& b : p.bands)
            for (const ReportText& o : b.objects)
                if (const auto m = memo.match(o.name); m.hasMatch()) highest = std::max(highest, m.captured(1).toInt());
    return QStringLiteral("Memo%1").arg(highest + 1);
}

// The snapshot is taken before a missing page or band is created, so one undo also removes those.
// The closing endRun leaves no run open, so the next edit records its own step.
TemplateEditor::Ref TemplateEditor::addText(int band, QPointF at) {
    endRun();
    record(Change::Structure);
    if (m_template.pages.empty()) m_template.pages.emplace_back();
    ReportPage& page = m_template.pages.front();
    if (page.bands.empty()) {
        ReportBand title;
        title.kind = ReportBand::Kind::ReportTitle;
        title.name = QStringLiteral("ReportTitle1");
        title.height = page.printableHeight();
        page.bands.push_back(title);
    }
    // Example: with two bands, -5 becomes 0 and 9 becomes 1.
    band = std::clamp(band, 0, int(page.bands.size()) - 1);
    ReportText text;
    text.name = freeName();
    text.left = hundredths(std::max(0.0, at.x()));
    text.top = hundredths(std::max(0.0, at.y()));
    text.width = kNewWidth;
    text.height = kNewHeight;
    text.text = QStringLiteral("Texte");
    page.bands[size_t(band)].objects.push_back(text);
    m_selection = {band, int(page.bands[size_t(band)].objects.size()) - 1};
    endRun();
    return m_selection;
}

void TemplateEditor::removeSelected() {
    if (!current()) return;
    // The guard is checked before record, so a refusal leaves the undo stack unchanged.
    if (const QString refusal = m_guard.deleteRefusal(current()->name); !refusal.isEmpty()) throw AppError(refusal);
    endRun();
    record(Change::Structure);
    auto& objects = m_template.pages.front().bands[size_t(m_selection.band)].objects;
    objects.erase(objects.begin() + m_selection.object);
    m_selection = Ref();
    endRun();
}

void TemplateEditor::endRun() {
    m_run = Change::None;
    m_runObject = Ref();
}

// Restores the template and the selection held at that step, and discards the step. Closing the
// run makes the next edit push a fresh snapshot.
bool TemplateEditor::undo() {
    if (m_undo.empty()) return false;
    m_template = std::move(m_undo.back().before);
    m_selection = m_undo.back().selection;
    m_undo.pop_back();
    endRun();
    return true;
}

// Example: fieldText("Ventes", "TOTAL") gives [Ventes."TOTAL"].
QString TemplateEditor::fieldText(const QString& source, const QString& field) {
    return QStringLiteral("[%1.\"%2\"]").arg(source, field);
}

// Checks run in this order: an unchanged name returns silently, then the guard, then blank or
// padded names, then duplicates. other != o lets the box keep a name that findObject matches to
// itself.
void TemplateEditor::rename(const QString& name) {
    ReportText* o = current();
    if (!o || name == o->name) return;
    if (const QString refusal = m_guard.renameRefusal(o->name); !refusal.isEmpty()) throw AppError(refusal);
    if (name.trimmed().isEmpty()) throw AppError(QStringLiteral("Le nom de la zone est obligatoire"));
    if (name.trimmed() != name) throw AppError(QStringLiteral("Le nom d'une zone ne commence ni ne finit par une espace"));
    const ReportText* other = m_template.findObject(name);
    if (other && other != o) throw AppError(QStringLiteral("Le nom « %1 » est déjà celui d'une autre zone").arg(other->name));
    // Structure never continues a run, so a rename is always its own undo step.
    change(Change::Structure, [&](ReportText& t) { t.name = name; });
    endRun();
}

// Does nothing without an original or when the template already equals it, so no empty undo step
// is pushed.
void TemplateEditor::restoreOriginal() {
    if (!m_guard.hasOriginal()) return;
    ReportTemplate original = m_guard.original();
    if (original == m_template) return;
    endRun();
    record(Change::Structure);
    m_template = std::move(original);
    m_selection = Ref();
    endRun();
}
