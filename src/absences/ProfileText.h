#pragma once
#include <QString>

// Reading and changing one value in the text of an INI (profile) file the way Windows
// profile files behave: section and key names ignore letter case and surrounding blanks,
// a missing section or key reads as empty, and a change leaves every other line (other
// sections and keys, comments, blank lines) exactly as a person wrote it.
class ProfileText {
public:
    static QString value(const QString& content, const QString& section, const QString& key);
    // The content with key=value in the section: the first such key is replaced, or the
    // key is added at the end of the section, or the section is added at the end.
    static QString withValue(const QString& content, const QString& section, const QString& key, const QString& value);
};
