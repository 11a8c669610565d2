/*
 * Builds a row holding a tick box followed by a date or time editor. The tick box enables and
 * disables the editor, and changes to the editor's value are relayed as changed().
 */
#include "widgets/TickedDateEdit.h"
#include "widgets/DatePicker.h"
#include "widgets/SectionClick.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

namespace {

QDateTimeEdit* makeTimeBox(QWidget* parent) {
    auto* t = new QTimeEdit(parent);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    selectSectionOnClick(t);
    return t;
}

} // namespace

TickedDateEdit::TickedDateEdit(Kind kind, const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_check = new QCheckBox(this);
    // With the name dtpFin the tick box becomes chkFin. A name without the dtp prefix is used
    // whole, so Depart gives chkDepart.
    m_check->setObjectName(QStringLiteral("chk") + (name.startsWith(QLatin1String("dtp")) ? name.mid(3) : name));
    const QByteArray editName = (name + QStringLiteral("Edit")).toLatin1();
    m_edit = kind == Kind::Date ? static_cast<QDateTimeEdit*>(makeDatePicker(this, editName.constData())) : makeTimeBox(this);
    m_edit->setObjectName(QString::fromLatin1(editName));
    row->addWidget(m_check);
    row->addWidget(m_edit, 1);
    // No focus proxy either: Qt would make the pair a Tab stop of its own, apart from
    // its two parts' places in the window's order.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Starts disabled to match the unticked box. Toggling then follows the tick, and the editor
    // keeps its value while disabled.
    m_edit->setEnabled(false);
    connect(m_check, &QCheckBox::toggled, m_edit, &QWidget::setEnabled);
    // Only the editor's changes are relayed. Ticking or unticking emits nothing through changed().
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &TickedDateEdit::changed);
}

bool TickedDateEdit::isChecked() const { return m_check->isChecked(); }
void TickedDateEdit::setChecked(bool on) { m_check->setChecked(on); }
QDate TickedDateEdit::date() const { return m_edit->date(); }
void TickedDateEdit::setDate(const QDate& date) { m_edit->setDate(date); }
QTime TickedDateEdit::time() const { return m_edit->time(); }
void TickedDateEdit::setTime(const QTime& time) { m_edit->setTime(time); }
std::optional<QDate> TickedDateEdit::checkedDate() const { return isChecked() ? std::optional<QDate>(date()) : std::nullopt; }
