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

// The first entry whose code equals the trimmed stored code exactly (letter case
// included); entries without " - " are skipped. -1 for none or an empty code.
int indexOfCode(const QStringList& entries, const QString& storedCode);

// The first entry equal to the value when only the letters a to z ignore their case. -1 for none.
int indexIgnoringAsciiCase(const QStringList& entries, const QString& value);

// One entry per row the dataset shows, first to last; empty when it is missing or closed.
// The dataset's displays are suspended during the walk and its current row kept.
QStringList read(Dataset* dataset, const QString& codeField, const QString& labelField);

} // namespace LookupEntries
