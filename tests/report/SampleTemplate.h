#pragma once
#include "report/ReportTemplate.h"

// A small template of each kind of box: a title in a report title band, a framed and
// filled cell, an Arabic label printed right to left, and a data band over source R
// (fields NOM and VILLE), 10 mm a row.
namespace SampleTemplate {

inline ReportText box(const QString& name, double left, double top, double width, double height, const QString& text) {
    return ReportText::at(name, left, top, width, height, text);
}

inline ReportTemplate build() {
    ReportTemplate t;
    t.name = QStringLiteral("Exemple");
    ReportPage page;
    ReportBand title;
    title.kind = ReportBand::Kind::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    title.height = 30;
    ReportText heading = box("Memo1", 0, 0, 190, 10, QStringLiteral("Liste des villes"));
    heading.font.pointSize = 16;
    heading.font.bold = true;
    heading.hAlign = ReportText::HAlign::Center;
    ReportText cell = box("Memo2", 10, 12, 60, 8, QStringLiteral("Cadre et fond"));
    cell.frame = true;
    cell.fill = QColor(220, 230, 255);
    ReportText arabic = box("Memo3", 100, 12, 90, 8, QStringLiteral("الاســــــم واللقــــــب"));
    arabic.font.family = QStringLiteral("Noto Naskh Arabic");
    arabic.rightToLeft = true;
    arabic.hAlign = ReportText::HAlign::Right;
    title.objects = {heading, cell, arabic};
    ReportBand data;
    data.kind = ReportBand::Kind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.height = 10;
    data.dataSource = QStringLiteral("R");
    ReportText name = box("Memo4", 0, 0, 90, 10, QStringLiteral("[R.\"NOM\"]"));
    name.frame = true;
    ReportText town = box("Memo5", 90, 0, 100, 10, QStringLiteral("Ville : [R.\"VILLE\"]"));
    town.frame = true;
    data.objects = {name, town};
    page.bands = {title, data};
    t.pages = {page};
    return t;
}

} // namespace SampleTemplate
