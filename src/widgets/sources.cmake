list(APPEND GUI_SOURCES
  widgets/QtMessageService.cpp
  widgets/DatasetGrid.cpp)
