list(APPEND BASE_SOURCES
  data/Connection.cpp
  data/SqlQuery.cpp
  data/SqlValue.cpp
  data/SqlFunctions.cpp
  data/Regional.cpp
  data/Schema.cpp
  data/Field.cpp
  data/FilterExpression.cpp
  data/Dataset.cpp
  data/TableStore.cpp
  data/TableDataset.cpp
  data/QueryDataset.cpp
  data/DatasetModel.cpp
  data/AppPaths.cpp
  data/Clock.cpp
  data/DM.cpp
  services/MessageService.cpp)
