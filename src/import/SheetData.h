#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A sheet as a spreadsheet file holds it. Each cell is empty (a null QVariant), a
// text (QString), a number (double), a yes/no (bool) or a date (QDate, or QDateTime
// when it has a time of day): a number the sheet formats as a date is already a date.
struct SheetRow {
    int line = 0;            // the row's number in the file, as its program shows it
    QVariantList cells;      // from the first column; a row ends at its last non-empty cell
};

struct SheetData {
    QString name;            // the sheet's name
    QList<SheetRow> rows;    // rows with at least one non-empty cell, in the file's order
};

// The limits a file must keep to be read: past any of them it is refused in French,
// before it costs more time or memory.
struct SheetLimits {
    qint64 maxFileBytes = 512LL * 1024 * 1024;     // a file read whole (.csv, .xls)
    qint64 maxPartBytes = 512LL * 1024 * 1024;     // one part of an .xlsx once inflated
    int maxRatio = 200;                            // inflated size over packed size of a large part
    qint64 maxCells = 8'000'000;                   // the rows' widths added up
    int maxColumns = 1024;
    qint64 maxSharedBytes = 256LL * 1024 * 1024;   // texts of an .xlsx's shared strings
};

// What a long reading and checking reports: where it is, and whether the clerk asked to stop.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    virtual void rowsRead(qint64 rows) = 0;
    virtual void rowsChecked(qint64 done, qint64 total) = 0;
    virtual bool cancelled() = 0;
};
