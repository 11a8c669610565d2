// The .xlsx reader on any bytes: it reads a workbook or refuses it with an error, within
// the limits it is given, and never crashes, hangs or grows past them.
#include "FuzzCheck.h"
#include "data/AppError.h"
#include "import/XlsxReader.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SheetLimits limits;
    limits.maxPartBytes = 4 * 1024 * 1024;
    limits.maxCells = 20'000;
    limits.maxColumns = 64;
    limits.maxSharedBytes = 1024 * 1024;
    try {
        XlsxReader book(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), limits);
        const QStringList names = book.sheetNames();
        FUZZ_CHECK(!names.isEmpty());
        for (const QString& name : names) {
            const SheetData sheet = book.read(name);
            qint64 cells = 0;
            int line = 0;
            for (const SheetRow& row : sheet.rows) {
                FUZZ_CHECK(!row.cells.isEmpty() && row.cells.size() <= limits.maxColumns);
                FUZZ_CHECK(!row.cells.last().isNull());
                FUZZ_CHECK(row.line > line);
                line = row.line;
                cells += row.cells.size();
            }
            FUZZ_CHECK(cells <= limits.maxCells);
        }
    } catch (const AppError& e) {
        FUZZ_CHECK(!e.text().isEmpty());
    }
    return 0;
}
