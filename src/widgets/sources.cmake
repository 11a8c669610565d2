list(APPEND GUI_SOURCES
  services/ui/QtMessageService.cpp
  widgets/DatasetGrid.cpp
  widgets/DecimalEdit.cpp
  widgets/EnterChain.cpp
  widgets/EditorChrome.cpp
  widgets/EditorFormBase.cpp)
list(APPEND BASE_SOURCES
  widgets/DecimalText.cpp
  widgets/EditorFilter.cpp)
