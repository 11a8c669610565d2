/*
 * Builds the program's standard date box: named, with a calendar popup, a 1900 lower bound and the
 * regional short format.
 */
#include "widgets/DatePicker.h"
#include "data/Regional.h"
#include "widgets/SectionClick.h"
#include <QDateEdit>

QDateEdit* makeDatePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1900, 1, 1));
    d->setDisplayFormat(Regional::shortDateFormat());
    selectSectionOnClick(d);
    return d;
}
