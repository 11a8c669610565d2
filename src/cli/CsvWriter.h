#pragma once
#include <QStringList>
#include <QTextStream>
#include <QVariant>

// CSV as the command line prints it: null as an empty field, numbers in their
// shortest form with a full stop (an infinity as 1e999), fields quoted when they hold
// , " or a line break.
namespace CsvWriter {
QString field(const QVariant& v);
void writeRow(QTextStream& out, const QVariantList& values);
void writeHeader(QTextStream& out, const QStringList& names);
}
