#pragma once
#include "report/ReportTemplate.h"
#include <QLineF>
#include <QRectF>
#include <QRgb>
#include <memory>
#include <vector>

// How a run of text looks: shared by every run printed from the same box.
struct TextStyle {
    ReportFont font;
    ReportText::HAlign hAlign = ReportText::HAlign::Left;
    ReportText::VAlign vAlign = ReportText::VAlign::Top;
    QRgb color = 0xff000000;
    bool wordWrap = false;
    bool rightToLeft = false;
    double shrinkTo = 0;         // see ReportText
    bool keepLastLines = false;
    bool operator==(const TextStyle&) const = default;
};

// What the layout pass knows of the boxes it printed: their names and styles, by index.
struct PreparedStyles {
    std::vector<TextStyle> styles;
    std::vector<QString> objectNames;
    bool operator==(const PreparedStyles&) const = default;
};

// One laid-out page: positioned primitives in millimetres from the page's top-left
// corner. Light on purpose: a document of hundreds of pages holds only these.
struct PreparedPage {
    struct Text {
        QRectF rect;
        QString text;
        quint16 style;
        quint16 object;   // index into PreparedStyles::objectNames
        bool operator==(const Text&) const = default;
    };
    struct Fill {
        QRectF rect;
        QRgb color;
        quint16 object;
        bool operator==(const Fill&) const = default;
    };
    struct Line {
        QLineF line;
        float width;   // mm
        bool operator==(const Line&) const = default;
    };

    int number = 0;                  // from 1
    QSizeF size;                     // mm
    std::vector<Fill> fills;         // painted first
    std::vector<Line> lines;         // frames, merged into long lines
    std::vector<Text> texts;         // painted last
    std::shared_ptr<const PreparedStyles> styles;

    // The same primitives, styled alike (wherever each page keeps its styles).
    bool operator==(const PreparedPage& o) const {
        return number == o.number && size == o.size && fills == o.fills && lines == o.lines && texts == o.texts &&
               (styles == o.styles || (styles && o.styles && *styles == *o.styles));
    }
};

// A prepared document: its template (page settings) and its pages.
struct PreparedReport {
    ReportTemplate reportTemplate;
    std::vector<PreparedPage> pages;
};
