/*
 * Fills each key set from its table and column: employees' matricules, natures' codes, absentees'
 * matricules.
 */
#include "absences/AbsenceKeys.h"

AbsenceKeys::AbsenceKeys(Connection& c)
    : employees(c, QStringLiteral("SALARIES"), QStringLiteral("MATRICULE")),
      natures(c, QStringLiteral("NATURE_ABS"), QStringLiteral("CODE_NA")),
      absentees(c, QStringLiteral("ABSSENCES"), QStringLiteral("MATRICULE_SA")) {}
