/*
 * Finds and rewrites one value in INI text held as a QString, comparing section and key names
 * without regard to letter case. Both public functions pass each line through parse, which marks
 * it as a section header, a key line or neither. value returns the first matching key's value from
 * a matching section. withValue replaces that key's line, or inserts an entry, or appends a new
 * section, and rejoins the lines with the text's own line ending.
 */
#include "absences/ProfileText.h"
#include <QStringList>

namespace {

struct Line {
    QString text;
    // Section header name (without brackets) or key name; empty for anything else.
    QString section;
    QString key;
};

QString withoutBom(const QString& text) { return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text; }

Line parse(const QString& raw) {
    // The raw line is kept so that callers can still read the value, or keep the line unchanged,
    // after parsing.
    Line l{raw, {}, {}};
    // The byte-order mark only ever starts the first line, but stripping it from every line lets a
    // first-line header such as "[Dates]" still be recognised.
    const QString t = withoutBom(raw).trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        // "[ Dates ]" gives the section "Dates". "[]" and a "[" with no closing bracket leave the
        // section empty, so the loops treat that line as neither a header nor a key.
        if (close > 0) l.section = t.mid(1, close - 1).trimmed();
        return l;
    }
    // A comment line never yields a key, even when it contains '='.
    if (t.startsWith(u';')) return l;
    const qsizetype eq = t.indexOf(u'=');
    // eq > 0 means a line starting with '=' has no key. For example, "  Mois = 3" gives the key
    // "Mois".
    if (eq > 0) l.key = t.left(eq).trimmed();
    return l;
}

QString valueOf(const QString& raw) {
    // The value is everything after the first '=', trimmed, which also drops a '\r' left by
    // splitting on '\n' alone.
    QString v = raw.mid(raw.indexOf(u'=') + 1).trimmed();
    // One pair of enclosing quotes is removed: "\"03\"" reads as 03. A lone '"' has a size of 1
    // and is kept.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

QString ProfileText::value(const QString& content, const QString& section, const QString& key) {
    bool inSection = false;
    for (const QString& raw : content.split(u'\n')) {
        const Line l = parse(raw);
        // Each header switches the search on or off, so a key under a repeated section header is
        // still found.
        if (!l.section.isEmpty()) inSection = same(l.section, section);
        else if (inSection && !l.key.isEmpty() && same(l.key, key)) return valueOf(raw);
    }
    return QString();
}

QString ProfileText::withValue(const QString& content, const QString& section, const QString& key, const QString& value) {
    // One CRLF anywhere makes the whole rewritten text use CRLF.
    const QString eol = content.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = content.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // For "a\nb\n", split gives ["a","b",""]. Dropping the empty tail gives ["a","b"], and the eol
    // appended on return restores "a\nb\n".
    const bool endedWithNewline = lines.size() > 1 && lines.last().isEmpty();
    if (endedWithNewline) lines.removeLast();
    // Empty content splits to [""]. Clearing it keeps a stray blank line out of the new section.
    if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();

    const QString entry = key + u'=' + value;
    qsizetype insertAt = -1;   // after the last non-blank line of the section
    bool inSection = false, sectionSeen = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line l = parse(lines[i]);
        if (!l.section.isEmpty()) {
            // Only the first matching header opens the section; a later header with the same name
            // is treated as a different section.
            inSection = !sectionSeen && same(l.section, section);
            if (inSection) {
                sectionSeen = true;
                insertAt = i + 1;
            }
            continue;
        }
        if (!inSection) continue;
        if (!l.key.isEmpty() && same(l.key, key)) {
            // The replaced line loses any indentation and quotes it had.
            lines[i] = entry;
            return lines.join(eol) + eol;
        }
        // Trailing blank lines of the section stay after the inserted entry, ahead of the next
        // header.
        if (!lines[i].trimmed().isEmpty()) insertAt = i + 1;
    }
    if (sectionSeen) {
        lines.insert(insertAt, entry);
    } else {
        // A blank line separates the new section, unless the text already ends with a blank line
        // or is empty.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
        lines << u'[' + section + u']' << entry;
    }
    return lines.join(eol) + eol;
}
