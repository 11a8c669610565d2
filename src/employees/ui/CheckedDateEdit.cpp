#include "employees/ui/CheckedDateEdit.h"
#include "data/Regional.h"
#include "widgets/SectionClick.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

QDateEdit* makeDatePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1900, 1, 1));
    QString format = Regional::locale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    d->setDisplayFormat(format);
    selectSectionOnClick(d);
    return d;
}

CheckedDateEdit::CheckedDateEdit(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("chkDateSortie"));
    m_date = makeDatePicker(this, "dtpDateSortieDate");
    // The caption names the pair; each part says what it is to a screen reader.
    m_check->setAccessibleName(QStringLiteral("DATE SORTIE"));
    m_check->setAccessibleDescription(QStringLiteral("Cochée : le salarié a quitté l'entreprise"));
    m_date->setAccessibleName(QStringLiteral("Date de sortie"));
    row->addWidget(m_check);
    row->addWidget(m_date, 1);
    // No focus proxy: Qt would make the compound a Tab stop of its own, apart from the two
    // controls' places in the window's order. The caption names the tick box instead.
    m_date->setEnabled(false);
    connect(m_check, &QCheckBox::toggled, m_date, &QWidget::setEnabled);
}

bool CheckedDateEdit::isChecked() const { return m_check->isChecked(); }
void CheckedDateEdit::setChecked(bool on) { m_check->setChecked(on); }
QDate CheckedDateEdit::date() const { return m_date->date(); }
void CheckedDateEdit::setDate(const QDate& date) { m_date->setDate(date); }
std::optional<QDate> CheckedDateEdit::value() const {
    return isChecked() ? std::optional<QDate>(date()) : std::nullopt;
}
