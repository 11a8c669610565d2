#pragma once
#include <QString>

// The ten steps of the export as its dialog shows them: a position on a bar that
// runs to 100, and a text. While the rows are written the bar goes from 30 to 90.
namespace ExportProgress {

struct Step {
    int position;
    const char* text;
};

inline constexpr Step LoadingRubrics{5, "Chargement des rubriques..."};
inline constexpr Step BuildingQuery{10, "Construction de la requete..."};
inline constexpr Step RunningQuery{15, "Execution de la requete..."};
inline constexpr Step PreparingWorkbook{20, "Preparation Excel..."};
inline constexpr Step CreatingWorkbook{25, "Creation fichier Excel..."};
inline constexpr Step WritingHeadings{30, "Ecriture des en-tetes..."};
inline constexpr Step Formatting{95, "Formatage final..."};
inline constexpr Step Saving{98, "Enregistrement..."};
inline constexpr Step Done{100, "Export termine !"};

constexpr int Maximum = 100;

// After the n-th of T rows: 30 + n / T × 60, the nearest whole number, a half going
// to the even one; computed on whole numbers so that a half is exactly a half.
int rowPosition(int written, int total);
QString rowText(int written, int total);   // "Export des salaries... (3/10)"

// What the dialog's progress text reads: "Export des salaries... (3/10) (48/100)".
QString label(int position, const QString& text);

} // namespace ExportProgress
