#pragma once
#include "report/DesignSheet.h"
#include "report/ReportTemplate.h"
#include "report/TemplateGuard.h"
#include <deque>

// What the designer does to a template, without a window: select a box, move and
// resize it, add and delete boxes, change a box's text and look, undo. The boxes
// edited are those of the first page, the one that prints. Every change is one step of
// undo, except that a run of the same change on the same box (typing its text, nudging
// it with the arrows, dragging it) makes a single step until endRun().
class TemplateEditor {
public:
    struct Ref {
        int band = -1;
        int object = -1;
        bool valid() const { return band >= 0 && object >= 0; }
        bool operator==(const Ref&) const = default;
    };

    static constexpr double kMinSize = 1.0;   // mm: a box stays large enough to be caught
    static constexpr int kUndoDepth = 100;

    explicit TemplateEditor(ReportTemplate reportTemplate = {});

    // The boxes the program looks up by name and the template it makes (none by default).
    void setGuard(TemplateGuard guard) { m_guard = std::move(guard); }
    const TemplateGuard& guard() const { return m_guard; }

    const ReportTemplate& reportTemplate() const { return m_template; }
    DesignSheet sheet() const { return DesignSheet(m_template); }
    // Whether anything changed since the template was opened or last marked saved.
    bool isModified() const { return m_template != m_saved; }
    void markSaved() { m_saved = m_template; }

    // Every box, band after band, in drawing order.
    std::vector<Ref> objects() const;
    Ref objectAt(QPointF sheetMm) const;
    void select(Ref ref);   // an invalid or unknown ref selects nothing
    Ref selection() const { return m_selection; }
    const ReportText* selected() const;
    QString bandName(int band) const;

    // Changes to the selected box (none selected: nothing happens). Positions are in
    // millimetres inside the box's band.
    void moveBy(double dx, double dy);
    void resizeBy(double dw, double dh);
    void setGeometry(const QRectF& rect);
    // Throws AppError, changing nothing, when an expression in brackets cannot be read.
    void setText(const QString& text);
    void setFontFamily(const QString& family);
    void setFontSize(double points);
    void setBold(bool bold);
    void setHAlign(ReportText::HAlign align);
    void setVAlign(ReportText::VAlign align);
    void setRightToLeft(bool rightToLeft);
    void setFrame(bool frame);
    void setFill(const QColor& fill);   // invalid: no fill

    // A new box named MemoN (the first free number) at `at` inside the band, selected.
    // A template without a page or a band gets the default page and a report title
    // band filling it, the band any text can print in.
    Ref addText(int band, QPointF at = QPointF());
    // Throws AppError, changing nothing, for a box the program looks up.
    void removeSelected();
    // Throws AppError, changing nothing, for an empty name, a name another box holds
    // (letter case ignored, as the program looks boxes up) or a box the program looks up.
    void rename(const QString& name);
    // The template the guard makes, as one step of undo; nothing selected.
    void restoreOriginal();

    void endRun();
    bool canUndo() const { return !m_undo.empty(); }
    bool undo();

    // The text that prints a field: [source."FIELD"].
    static QString fieldText(const QString& source, const QString& field);

private:
    enum class Change { None, Move, Resize, Geometry, Text, Font, Look, Structure };
    struct Step {
        ReportTemplate before;
        Ref selection;
    };
    ReportText* current();
    // Records the state before a change, unless it continues the current run.
    void record(Change kind);
    template <typename F>
    void change(Change kind, F&& apply);
    QString freeName() const;

    ReportTemplate m_template;
    ReportTemplate m_saved;
    TemplateGuard m_guard;
    Ref m_selection;
    std::deque<Step> m_undo;
    Change m_run = Change::None;
    Ref m_runObject;
};
