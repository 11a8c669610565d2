#pragma once
#include <QString>
#include <QStringList>

// Filter texts of the editors' shared datasets. Every typed text is quoted, so a quote
// in a search or a code never makes an expression the filter cannot read.
namespace EditorFilter {

// "(F1 LIKE '%t%') OR (F2 LIKE '%t%') ..." for the trimmed text t; empty when t is empty
// (the caller then switches the filter off).
QString contains(const QStringList& fields, const QString& text);

} // namespace EditorFilter
