#pragma once
#include <QStringList>

// The fixed entries of the register's drop-down lists, in the order shown.
namespace EmployeeChoices {

QStringList sexes();
QStringList familySituations();
QStringList regimes();
QStringList categories();
QStringList blockChoices();   // "Oui", "Non"
QStringList bloodGroups();

} // namespace EmployeeChoices
