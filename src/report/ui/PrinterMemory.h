#pragma once
#include <QString>

// The printer of the last print from a preview, kept in impression.ini in the data folder
// ([Impression] Imprimante) so that the print dialog offers it first, in this run and the
// next.
namespace PrinterMemory {

QString filePath();
// Empty when nothing is kept or the file cannot be read.
QString last();
// Keeps the printer, leaving whatever else the file holds. Throws AppError (in French)
// when the file cannot be written; it is then unchanged.
void remember(const QString& printer);

} // namespace PrinterMemory
