#pragma once
#include "report/PreparedPage.h"
#include <QPointF>
#include <QRectF>

// How the designer lays a template out for editing: the first page's bands stacked
// under the top margin in the template's order, each as tall as it is, with its boxes
// at their places inside it, all in millimetres from the sheet's top-left corner. A
// template without a page is shown on the default page (A4, 10 mm margins) without
// being changed. The sheet is as large as the page, taller when the bands need more
// room.
class DesignSheet {
public:
    explicit DesignSheet(const ReportTemplate& reportTemplate);

    const ReportPage& page() const { return *m_page; }
    QSizeF size() const;
    int bandCount() const { return int(m_page->bands.size()); }
    QRectF bandRect(int band) const;                 // from margin to margin
    QRectF objectRect(int band, int object) const;

    // The band under a point (-1 when none), and the box under it: the last drawn wins,
    // as it lies on top. {-1, -1} when none.
    int bandAt(QPointF at) const;
    std::pair<int, int> objectAt(QPointF at) const;

    // The boxes as the engine draws them, each printing its text as written, fields in
    // brackets included; hidden boxes too, since the designer shows everything.
    PreparedPage drawing() const;

private:
    const ReportPage* m_page;
    std::vector<double> m_bandTops;
};
