list(APPEND BASE_SOURCES
  reference/NatureAbsRules.cpp)
list(APPEND GUI_SOURCES
  reference/CodeTableEditor.cpp
  reference/ReferenceCodeEditor.cpp
  reference/UFONCTION.cpp
  reference/UCF.cpp
  reference/UContrat.cpp
  reference/UN_ABS.cpp)
