#include "missions/ui/TickedDateTimeEdit.h"
#include "widgets/SectionClick.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

TickedDateTimeEdit::TickedDateTimeEdit(Kind kind, const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("chk") + name.mid(3));
    m_edit = kind == Kind::Date ? static_cast<QDateTimeEdit*>(new QDateEdit(this)) : new QTimeEdit(this);
    m_edit->setObjectName(name + QStringLiteral("Edit"));
    if (kind == Kind::Date) m_edit->setCalendarPopup(true);
    selectSectionOnClick(m_edit);
    row->addWidget(m_check);
    row->addWidget(m_edit, 1);
    // No focus of its own: Tab goes to the box, then to the picker, wherever the window puts them.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The picker shows greyed while its box is unticked, as a date that does not count.
    m_edit->setEnabled(false);
    connect(m_check, &QCheckBox::toggled, m_edit, &QWidget::setEnabled);
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &TickedDateTimeEdit::changed);
}

bool TickedDateTimeEdit::isChecked() const { return m_check->isChecked(); }
void TickedDateTimeEdit::setChecked(bool on) { m_check->setChecked(on); }
QDate TickedDateTimeEdit::date() const { return m_edit->date(); }
void TickedDateTimeEdit::setDate(const QDate& date) { m_edit->setDate(date); }
QTime TickedDateTimeEdit::time() const { return m_edit->time(); }
void TickedDateTimeEdit::setTime(const QTime& time) { m_edit->setTime(time); }
