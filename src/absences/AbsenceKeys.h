#pragma once
#include "data/KeyForms.h"

// The keys the absence rules look up, read once for many checks in one write transaction
// (an import) so that the file's indexes serve every look-up: the employees' matricules,
// the natures' codes and the matricules the absences hold. Told of what is written since.
struct AbsenceKeys {
    explicit AbsenceKeys(Connection& c);   // throws AppError

    void absenceWritten(const QString& matricule) { absentees.add(matricule); }
    void natureWritten(const QString& code) { natures.add(code); }

    KeyForms employees;
    KeyForms natures;
    KeyForms absentees;
};
