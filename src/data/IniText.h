#pragma once
#include <QByteArray>
#include <QString>

// The program's settings files (tolve.ini, date_memory.ini, the printer last used) as
// INI text, read and changed by one set of rules, the way Windows profile files behave:
// - a line "[name]" opens a section; a line "key=value" is a key of the section above it;
//   a line whose first character is ';' or '#' is a comment; any other line is ignored;
// - section and key names ignore letter case and surrounding blanks; a value loses its
//   surrounding blanks and one pair of surrounding double quotes, and keeps every '='
//   after the first (a connection text is made of them);
// - a key given twice counts once: the first in the file, a section repeated further
//   down continuing the first; a missing section or key reads as empty;
// - names and values are read as UTF-8, or as Windows-1252 when they are not UTF-8
//   (a file saved by a Windows editor: TextEncoding); a byte order mark is passed over;
// - a change leaves every other line byte for byte as it was, its encoding and its own
//   line ending included.
class IniText {
public:
    static QString value(const QByteArray& content, const QString& section, const QString& key);
    // The content with key=value (in UTF-8) in the section: the key that value() reads is
    // replaced, or the key is added at the end of the first section of that name, or the
    // section is added at the end. A new line ends as the line before it does.
    static QByteArray withValue(const QByteArray& content, const QString& section, const QString& key, const QString& value);
};
