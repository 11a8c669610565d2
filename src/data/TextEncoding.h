#pragma once
#include <QByteArray>
#include <QString>

// The encodings of the text files people bring or edit (settings files, CSV exports): UTF-8,
// or else Windows-1252, which a Windows editor or spreadsheet writes in France.
namespace TextEncoding {

// Windows-1252: Latin-1 but for the letters and signs it places at 0x80..0x9F (€, Œ, ’...).
QString fromWindows1252(const QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString fromUtf8OrWindows1252(const QByteArray& bytes);

} // namespace TextEncoding
