#pragma once
#include <QString>

// The mission list's search: orders whose number, matricule or place contains the
// text. The text goes into the filter quoted, so a quote, a bracket or a per cent
// sign in it never makes an expression the filter cannot read.
namespace MissionSearch {

// Empty when the trimmed text is empty (the filter is then switched off); otherwise
// "N_MISSION LIKE '%t%' OR MATRICULE_SA LIKE '%t%' OR LIEU_MISSION LIKE '%t%'" with
// the text as typed.
QString filter(const QString& text);

} // namespace MissionSearch
