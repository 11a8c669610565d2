#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Reading a whole small file (settings, templates) with the reason of a failure in French.
namespace FileBytes {

// The file's bytes; nothing when no file of that name exists. Any other failure (a folder
// in its place, a link that loops, a read error) is an AppError naming the file and the reason.
std::optional<QByteArray> readIfExists(const QString& path);

} // namespace FileBytes
