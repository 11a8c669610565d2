list(APPEND GUI_SOURCES
  app/TolveApplication.cpp
  app/MENU.cpp
  app/Startup.cpp)
