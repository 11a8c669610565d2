/*
 * Chooses a reader by the file's extension: .xlsx and .xlsm go to XlsxReader, .xls to XlsReader,
 * and .csv and .txt to CsvReader. sheetNames and read first check that the path is an existing
 * file with one of these extensions, refusing in French otherwise, so no reader opens a folder or
 * an unknown type. isReadable looks at the extension alone, not at whether the file exists.
 */
#include "import/SpreadsheetFile.h"
#include "data/AppError.h"
#include "import/CsvReader.h"
#include "import/XlsReader.h"
#include "import/XlsxReader.h"
#include <QFileInfo>

namespace SpreadsheetFile {

namespace {
enum class Kind { Xlsx, Xls, Text, Unknown };

// Only the lower-cased extension decides: "Paie.XLSX" is read as .xlsx whatever it holds, and a
// file with no extension is Unknown.
Kind kindOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"xlsx" || ext == u"xlsm") return Kind::Xlsx;
    if (ext == u"xls") return Kind::Xls;
    if (ext == u"csv" || ext == u"txt") return Kind::Text;
    return Kind::Unknown;
}

Kind checked(const QString& path) {
    if (!QFileInfo(path).isFile()) throw AppError(QStringLiteral("Le fichier %1 n'existe pas.").arg(path));
    const Kind k = kindOf(path);
    if (k == Kind::Unknown)
        throw AppError(QStringLiteral("Le fichier %1 n'est ni un classeur (.xlsx, .xls) ni un fichier texte (.csv).").arg(path));
    return k;
}
}

QString fileFilter() {
    return QStringLiteral("Classeurs et fichiers texte (*.xlsx *.xls *.csv *.txt);;Classeurs Excel (*.xlsx *.xls);;"
                          "Fichiers CSV (*.csv *.txt);;Tous les fichiers (*)");
}

bool isReadable(const QString& path) { return kindOf(path) != Kind::Unknown; }

QStringList sheetNames(const QString& path, const SheetLimits& limits) {
    switch (checked(path)) {
    case Kind::Xlsx: return XlsxReader(path, limits).sheetNames();
    case Kind::Xls: return XlsReader::sheetNames(path, limits);
    // A text file counts as one sheet named by completeBaseName: "releve.janvier.csv" gives
    // "releve.janvier".
    default: return {QFileInfo(path).completeBaseName()};
    }
}

SheetData read(const QString& path, const QString& sheet, const SheetLimits& limits, ImportProgress* progress) {
    switch (checked(path)) {
    case Kind::Xlsx: return XlsxReader(path, limits).read(sheet, progress);
    case Kind::Xls: return XlsReader::read(path, sheet, limits, progress);
    default: return CsvReader::read(path, limits, progress);
    }
}

} // namespace SpreadsheetFile
