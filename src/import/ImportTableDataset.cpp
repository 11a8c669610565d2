#include "import/ImportTableDataset.h"

std::unique_ptr<RowSource> ImportTableDataset::openSource() {
    // The table's own source only describes its columns.
    return std::make_unique<NoRowsSource>(TableDataset::openSource()->fields());
}
