#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Reading a whole small file (settings) with the reason of a failure in French.
namespace FileBytes {

// The bytes of an ordinary file of at most maxBytes; nothing when no file of that name
// exists. Anything else (a folder, a device, a pipe, a larger file, a link that loops, a
// read error) is an AppError naming the file and the reason, found without reading more
// than maxBytes + 1 bytes or waiting for a writer.
std::optional<QByteArray> readIfExists(const QString& path, qint64 maxBytes);

} // namespace FileBytes
