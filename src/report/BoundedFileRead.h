#pragma once
#include <QByteArray>
#include <QString>

// Reads a file that the user may have put anywhere, for the report loaders: at most
// limit + 1 bytes (one more than allowed tells the caller the file is too large
// without reading it all), and only an ordinary file, so a folder, a device or a pipe
// given the right extension is refused instead of blocking the program. Failures are
// an AppError: "Impossible d'ouvrir" or "Impossible de lire", what the file is ("le
// modèle de rapport"), its path and the reason in French.
namespace BoundedFileRead {

QByteArray read(const QString& path, qint64 limit, const QString& what);

} // namespace BoundedFileRead
