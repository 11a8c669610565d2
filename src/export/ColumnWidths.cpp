#include "export/ColumnWidths.h"
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double DigitPixels = 7;          // Calibri 11 at 96 dots per inch
constexpr double HeadingScale = 1.25;      // Segoe UI 11 bold against Calibri 11
constexpr double FilterButtonPixels = 18;
constexpr double MarginPixels = 8;         // what the automatic fit adds around the text
constexpr double MaximumWidth = 255;       // the spreadsheet's limit

// Calibri's advance widths, rounded and grouped.
double charPixels(char16_t ch) {
    if (ch >= u'0' && ch <= u'9') return DigitPixels;
    switch (ch) {
    case u' ': case u'.': case u',': case u':': case u';': case u'\'': case u'!': case u'|':
    case u'i': case u'j': case u'l': case u'I': return 3.5;
    case u'f': case u'r': case u't': case u'(': case u')': case u'[': case u']': case u'-': return 4.5;
    case u'm': case u'w': return 10.5;
    case u'M': case u'W': case u'%': return 12;
    default: break;
    }
    if (ch >= u'a' && ch <= u'z') return 7;
    if (ch >= u'A' && ch <= u'Z') return 8.5;
    if (ch >= 0xDC00 && ch <= 0xDFFF) return 0;   // second half of a character already counted
    return 8;
}

} // namespace

ColumnWidths::ColumnWidths(int columns) : m_pixels(size_t(columns), 0.0) {}

double ColumnWidths::textPixels(QStringView text) {
    double pixels = 0;
    for (QChar ch : text) pixels += charPixels(ch.unicode());
    return pixels;
}

void ColumnWidths::fit(int column, double pixels) {
    double& widest = m_pixels[size_t(column)];
    widest = std::max(widest, pixels);
}

void ColumnWidths::heading(int column, QStringView text) { fit(column, textPixels(text) * HeadingScale + FilterButtonPixels); }

void ColumnWidths::text(int column, QStringView text) { fit(column, textPixels(text)); }

void ColumnWidths::number(int column, double value) {
    // General shows at most ten significant digits.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 10).ptr;
    double pixels = 0;
    for (const char* p = digits; p != end; ++p) pixels += charPixels(char16_t(*p));
    fit(column, pixels);
}

double ColumnWidths::width(int column) const {
    const double chars = (m_pixels[size_t(column)] + MarginPixels) / DigitPixels;
    return std::min(MaximumWidth, std::ceil(chars * 4) / 4);
}
