#include "widgets/OptionalDateEdit.h"
#include "data/Clock.h"
#include "data/Regional.h"
#include "widgets/SectionClick.h"
#include <QKeyEvent>

OptionalDateEdit::OptionalDateEdit(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setMinimumDate(emptyDate());
    const QString format = Regional::shortDateFormat();
    setDisplayFormat(format);
    QString dashes = format;
    for (QChar& c : dashes)
        if (c.isLetter()) c = u'-';
    setSpecialValueText(dashes);
    selectSectionOnClick(this);
}

void OptionalDateEdit::setValue(const std::optional<QDate>& date) {
    setDate(date && date->isValid() && *date > emptyDate() ? *date : emptyDate());
}

std::optional<QDate> OptionalDateEdit::value() const {
    if (isEmpty()) return std::nullopt;
    return date();
}

void OptionalDateEdit::beginDate() {
    if (!isEmpty()) return;
    setDate(m_start.isValid() ? m_start : Clock::today());
    setSelectedSection(sectionAt(0));
}

void OptionalDateEdit::stepBy(int steps) {
    if (isEmpty()) {
        beginDate();   // the first step shows the start date itself
        return;
    }
    // Stepping never empties the box: below the first date is "no date".
    const QDate before = date();
    QDateEdit::stepBy(steps);
    if (isEmpty()) setDate(before);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* event) {
    if (isEmpty()) {
        const QString typed = event->text();
        if (!typed.isEmpty() && typed.front().isDigit()) {
            beginDate();   // typed over from the first section
        } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            event->accept();   // nothing to erase
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void OptionalDateEdit::mousePressEvent(QMouseEvent* event) {
    beginDate();   // the calendar opens on the start date, not on "no date"
    QDateEdit::mousePressEvent(event);
}
