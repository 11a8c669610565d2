#pragma once
#include "report/PreparedPage.h"
#include <QByteArray>
#include <QString>

class PreparedDocument;

// Prepared pages kept in a file (".fp3"), to be shown and printed again without the
// data: JSON of the pages' primitives, with the template they came from and the
// styles of their texts ({"format": "tolve-prepared", "version": 1, ...}). Saving is
// atomic. Loading checks every value and every index before anything is built, and
// refuses a file it cannot vouch for (another format, a later version, a truncated,
// oversized or inconsistent file) with an AppError naming the file and the reason.
namespace PreparedReportFile {

constexpr int kVersion = 1;
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

void save(const QString& path, const PreparedReport& report);
// Every page of a document, written one after the other (the whole document is laid
// out). A document the loading would refuse (too many pages, too large) is refused
// with an AppError before anything takes the path.
void save(const QString& path, PreparedDocument& document);
PreparedReport load(const QString& path);

QByteArray toJson(const PreparedReport& report);
// source names the data in error messages (the file's path).
PreparedReport fromJson(const QByteArray& json, const QString& source);

} // namespace PreparedReportFile
