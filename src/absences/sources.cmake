list(APPEND BASE_SOURCES
  absences/AbsenceDate.cpp
  absences/AbsenceLookup.cpp
  absences/AbsenceRules.cpp
  absences/AbsenceListQuery.cpp
  absences/ProfileText.cpp
  absences/DateMemory.cpp)
list(APPEND GUI_SOURCES
  absences/UABS.cpp
  absences/UABSLayout.cpp)
