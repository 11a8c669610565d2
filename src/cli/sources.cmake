list(APPEND CLI_SOURCES
  cli/Cli.cpp
  cli/CliCommands.cpp
  cli/CsvWriter.cpp
  cli/CliInit.cpp
  cli/CliQuery.cpp
  cli/DemoData.cpp
  cli/CliStatement.cpp
  cli/CliExport.cpp
  cli/CliGenerate.cpp
  cli/NewDatabaseFile.cpp
  cli/SyntheticData.cpp)
