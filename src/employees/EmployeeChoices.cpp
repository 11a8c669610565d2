/*
 * Fixed French choice lists for employee fields. Each function builds a fresh QStringList, in a
 * set order, on every call, so a caller may change its copy freely.
 */
#include "employees/EmployeeChoices.h"

namespace EmployeeChoices {

QStringList sexes() { return {QStringLiteral("M"), QStringLiteral("F")}; }

QStringList familySituations() {
    return {QStringLiteral("Célibataire"), QStringLiteral("Marié(e)"), QStringLiteral("Divorcé(e)"),
            QStringLiteral("Veuf/Veuve")};
}

QStringList regimes() { return {QStringLiteral("8"), QStringLiteral("2X8"), QStringLiteral("3X8"), QStringLiteral("2X12")}; }

// Each category carries its three-digit code before the label, e.g. "004 - MAITRISE".
QStringList categories() {
    return {QStringLiteral("001 - CADRE DIRIGEANT"), QStringLiteral("002 - CADRE SUPERIEUR"),
            QStringLiteral("003 - CADRE MOYEN"),     QStringLiteral("004 - MAITRISE"),
            QStringLiteral("005 - EXECUTANT"),       QStringLiteral("006 - STAGIAIRE")};
}

QStringList blockChoices() { return {QStringLiteral("Oui"), QStringLiteral("Non")}; }

QStringList bloodGroups() {
    return {QStringLiteral("A+"),  QStringLiteral("A-"),  QStringLiteral("B+"), QStringLiteral("B-"),
            QStringLiteral("AB+"), QStringLiteral("AB-"), QStringLiteral("O+"), QStringLiteral("O-")};
}

} // namespace EmployeeChoices
