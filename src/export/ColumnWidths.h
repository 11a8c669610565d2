#pragma once
#include <QStringView>
#include <vector>

// Column widths fitted to what the columns hold, as the spreadsheet application's
// automatic fit would make them. The workbook library cannot measure text, so each
// character is given the width it has in the sheet's fonts: Calibri 11 for the rows,
// Segoe UI 11 bold (wider) for the headings, which also leave room for the filter
// button. Widths are in the spreadsheet's unit, the width of a digit of the default
// font (7 pixels).
class ColumnWidths {
public:
    explicit ColumnWidths(int columns);

    void heading(int column, QStringView text);
    void text(int column, QStringView text);
    void number(int column, double value);   // as the General format shows it

    double width(int column) const;

    static double textPixels(QStringView text);   // in the rows' font

private:
    void fit(int column, double pixels);
    std::vector<double> m_pixels;
};
