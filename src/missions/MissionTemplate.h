#pragma once
#include "report/ReportTemplate.h"
#include "report/TemplateGuard.h"
#include <QString>

// The printed mission order: one A4 page in Arabic, sixteen boxes at fixed places,
// filled from the first row of frxDBDatasetMISSION. Each box prints a value followed
// by its Arabic label, so that, aligned right, the label stands at the right end of
// the line and the value to its left, as Arabic reads.
namespace MissionTemplate {

constexpr const char* kSource = "frxDBDatasetMISSION";

// The template as the program ships it.
ReportTemplate build();

// Where the company's copy is: modeles/frxReportMISSION.json in the settings folder
// (beside the executable in a build tree, /etc/tolve once installed).
QString installedPath();
// The copy as shipped, read when the company's is missing (installed, /usr/share/tolve).
QString originalPath();

struct Loaded {
    ReportTemplate reportTemplate;
    QString problem;   // why a file there was not used, naming it; empty when none
};
// The installed file (or, without it, the original), or the built-in template when no
// file is there or the one there cannot be read; the letterhead and the issuing town are
// changed in that file.
Loaded load();
ReportTemplate installedOrBuiltIn();

// For the designer: the program looks none of its boxes up; its original is the one
// installedOrBuiltIn() reads.
TemplateGuard guard();

} // namespace MissionTemplate
