#pragma once
#include <QString>

// Entry rules of an absence nature's "panier transport" threshold and unit.
namespace NatureAbsRules {

// The message that refuses the threshold box's text, or an empty text when it passes.
// Only a nature that takes away the allowance needs a threshold, and it must be above 0.
QString thresholdError(bool retirePanier, const QString& text);

// The threshold saved for the nature: 0 whenever the allowance is not taken away.
double thresholdToStore(bool retirePanier, const QString& text);

// The text the threshold box shows once left: a trailing separator gets a 0, and a
// value above 0 is written with "0.##".
QString thresholdOnExit(const QString& text);

// A stored threshold as the box shows it ("0.##"; 0 and an empty column give "0").
QString thresholdForDisplay(double stored);

// The unit a stored value stands for: "Heures", or "Jours" for anything else.
QString unitOf(const QString& stored);

} // namespace NatureAbsRules
