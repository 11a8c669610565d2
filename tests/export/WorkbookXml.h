#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// A workbook read back from its XML parts (unzip -p), as a spreadsheet program
// would find it: the first sheet's cells, rows and columns, and the styles they use.
class WorkbookXml {
public:
    explicit WorkbookXml(const QString& path);

    struct Style {
        int numFmtId = 0;
        QString font;
        double size = 0;
        bool bold = false;
        QString fillPattern;
        QString fillColour;   // ARGB, "FFB4E0C6"
        QString horizontal;
    };
    struct Cell {
        QString type;   // "s" (shared text), "n" (number), "inlineStr"...
        QString text;   // the shared string itself for "s"
        int style = 0;
    };
    struct Column {
        double width = 0;
        int style = 0;
    };

    bool isZip() const { return m_isZip; }
    QString error() const { return m_error; }   // the first part that could not be read, or XML error
    QByteArray part(const QString& name) const;

    QStringList sheetNames;
    QString filterRange;   // the sheet's autoFilter ref
    QString filterName;    // the _xlnm._FilterDatabase defined name
    std::map<QString, Cell> cells;   // by reference, "A2"
    std::map<int, double> rowHeights;
    std::map<int, Column> columns;   // by number from 1
    std::vector<Style> styles;       // cellXfs, by index
    int lastRow = 0;

    const Cell* cell(const QString& ref) const;
    const Style& styleOf(const Cell& c) const { return styles.at(size_t(c.style)); }

private:
    QString m_path;
    bool m_isZip = false;
    QString m_error;
};
