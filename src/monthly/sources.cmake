list(APPEND BASE_SOURCES
  monthly/SqliteRows.cpp
  monthly/AbsenceNatures.cpp
  monthly/MonthAbsences.cpp
  monthly/DayCells.cpp
  monthly/StatementEmployees.cpp
  monthly/MonthlyStatement.cpp
  monthly/NatureTotals.cpp
  monthly/StatementSql.cpp
  monthly/StatementDatasets.cpp
  monthly/StatementTemplate.cpp
  monthly/StatementDayColumns.cpp)
