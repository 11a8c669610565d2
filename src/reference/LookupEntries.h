#pragma once
#include <QString>
#include <QStringList>

class Dataset;

// Entries of the look-up lists ("code - label") and the matching of stored values
// against list entries.
namespace LookupEntries {

inline const QString separator() { return QStringLiteral(" - "); }

QString entry(const QString& code, const QString& label);

// The code of a selected entry: its text up to the first " - ", or all of it.
QString codeOf(const QString& entry);

// Whether a code comes back whole from its entry: false when it holds " - " or ends
// with " -", which the separator would cut ("4 - X" would be saved as "4").
bool codeSurvivesEntry(const QString& code);

// The first entry whose code equals the trimmed stored code exactly (letter case
// included); entries without " - " are skipped. -1 for none or an empty code.
int indexOfCode(const QStringList& entries, const QString& storedCode);

// The first entry equal to the value when only the letters a to z ignore their case. -1 for none.
int indexIgnoringAsciiCase(const QStringList& entries, const QString& value);

// One entry per row the dataset shows, first to last; empty when it is missing or closed.
// The dataset's displays are suspended during the walk and its current row kept.
QStringList read(Dataset* dataset, const QString& codeField, const QString& labelField);

} // namespace LookupEntries
