#pragma once
#include "report/ReportTemplate.h"
#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Our template file: JSON, readable and versioned ({"format": "tolve-report",
// "version": 1, ...}). Saving is atomic. Loading refuses anything it cannot vouch for
// (another format, a later version, a truncated or oversized file, sizes out of
// range, an unreadable expression) with an AppError naming the file and the reason;
// it never yields half a template.
namespace ReportTemplateFile {

constexpr int kVersion = 1;
constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

void save(const QString& path, const ReportTemplate& reportTemplate);
ReportTemplate load(const QString& path);

QByteArray toJson(const ReportTemplate& reportTemplate);
// source names the data in error messages (the file's path).
ReportTemplate fromJson(const QByteArray& json, const QString& source);

// The same as a JSON object, for files that carry a template inside them.
QJsonObject toJsonObject(const ReportTemplate& reportTemplate);
ReportTemplate fromJsonObject(const QJsonObject& root, const QString& source);

} // namespace ReportTemplateFile
