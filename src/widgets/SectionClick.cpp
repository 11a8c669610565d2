/*
 * Installs a filter on a date or time box's inner line edit. On a plain left click, the filter
 * reselects the section under the cursor. The box owns the filter, and the filter lets every event
 * through.
 */
#include "widgets/SectionClick.h"
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class SectionClick : public QObject {
public:
    SectionClick(QDateTimeEdit* box, QLineEdit* text) : QObject(box), m_box(box), m_text(text) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A drag leaves a selection, which is kept. With no current section there is nothing to
        // select.
        if (watched == m_text && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !m_text->hasSelectedText() &&
            m_box->currentSection() != QDateTimeEdit::NoSection)
            m_box->setSelectedSection(m_box->currentSection());
        return false;
    }

private:
    QDateTimeEdit* m_box;
    QLineEdit* m_text;
};

} // namespace

void selectSectionOnClick(QDateTimeEdit* box) {
    // The box's own text line receives the clicks (QAbstractSpinBox keeps it protected).
    auto* text = box->findChild<QLineEdit*>();
    if (!text) return;
    text->installEventFilter(new SectionClick(box, text));
}
