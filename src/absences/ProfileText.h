#pragma once
#include <QByteArray>
#include <QString>

// Reading and changing one value in the bytes of an INI (profile) file the way Windows
// profile files behave: section and key names ignore letter case and surrounding blanks,
// a missing section or key reads as empty, and a change leaves every other line (other
// sections and keys, comments, blank lines) byte for byte as it was: its encoding (a file
// written by a Windows editor need not be UTF-8) and its own line ending.
class ProfileText {
public:
    // Values read as UTF-8, or as Windows Latin-1 when they are not UTF-8.
    static QString value(const QByteArray& content, const QString& section, const QString& key);
    // The content with key=value (in UTF-8) in the section: the first such key is replaced,
    // or the key is added at the end of the section, or the section is added at the end.
    // A new line ends as the line before it does.
    static QByteArray withValue(const QByteArray& content, const QString& section, const QString& key, const QString& value);
};
