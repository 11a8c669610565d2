list(APPEND BASE_SOURCES
  employees/EmployeeChoices.cpp
  employees/EmployeeFilter.cpp
  employees/EmployeeRecord.cpp
  employees/EmployeeStore.cpp
  employees/EmployeeValidation.cpp
  employees/LookupEntries.cpp)
list(APPEND GUI_SOURCES
  employees/CheckedDateEdit.cpp
  employees/USLALRIE.cpp
  employees/USLALRIELayout.cpp)
