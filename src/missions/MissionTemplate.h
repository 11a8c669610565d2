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

// Where the program installs it: modeles/frxReportMISSION.json beside the executable.
QString installedPath();

// The installed file, or the built-in template when that file is missing or cannot be
// read; the letterhead and the issuing town are changed in that file.
ReportTemplate installedOrBuiltIn();

// For the designer: the program looks none of its boxes up; its original is the one
// installedOrBuiltIn() reads.
TemplateGuard guard();

} // namespace MissionTemplate
