#pragma once
#include "import/SheetData.h"
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

struct zip;
class QXmlStreamReader;

// The program's own reader of .xlsx workbooks (a zip of XML parts): the sheets by
// name, shared and inline texts, numbers, yes/no, and numbers the sheet formats as
// dates (serial days from 1900, or 1904, with their time of day). Each part is inflated
// and parsed a chunk at a time; a part that inflates past the limits or far beyond its
// packed size (a zip bomb), a sheet past the cell or column limits, and XML that is
// broken or declares a DTD are refused with a French message, in bounded time and memory.
class XlsxReader {
public:
    // Opens the file (or the bytes, for a workbook held in memory) and reads its list of
    // sheets and its styles. Throws AppError.
    explicit XlsxReader(const QString& path, const SheetLimits& limits = {});
    explicit XlsxReader(const QByteArray& bytes, const SheetLimits& limits = {});
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    QStringList sheetNames() const;
    // The sheet of that name (the first for an empty name). Throws AppError.
    SheetData read(const QString& sheet, ImportProgress* progress = nullptr);

    // Whether a number format (its built-in number or its code) shows a date or a time.
    static bool isDateFormat(int numFmtId, const QString& code);
    // A serial number as the date (QDate) or date and time (QDateTime) it stands for.
    static QVariant dateFromSerial(double serial, bool base1904);

private:
    struct SheetEntry {
        QString name;
        QString part;
    };
    void openArchive();
    void readWorkbook();
    void readStyles(const QString& part);
    void readSharedStrings();
    using TokenFn = std::function<void(QXmlStreamReader&)>;
    // Parses one part a chunk at a time, calling fn at every token; false when the part is absent.
    bool parsePart(const QString& part, const TokenFn& fn);
    [[noreturn]] void refuse(const QString& why) const;

    QString m_path;
    QByteArray m_bytes;
    SheetLimits m_limits;
    zip* m_zip = nullptr;
    QList<SheetEntry> m_sheets;
    QString m_sharedPart;
    bool m_sharedRead = false;
    QStringList m_shared;
    QList<bool> m_dateStyles;   // by cell style index
    bool m_1904 = false;
};
