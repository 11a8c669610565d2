#include "data/IniText.h"
#include "data/TextEncoding.h"
#include <optional>
#include <vector>

namespace {

struct Line {
    QByteArray text;     // without its ending
    QByteArray ending;   // "\r\n", "\n", or nothing for a last line without one
};

std::vector<Line> splitLines(const QByteArray& content) {
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype nl = content.indexOf('\n', start);
        if (nl < 0) {
            lines.push_back({content.mid(start), {}});
            break;
        }
        const bool crlf = nl > start && content[nl - 1] == '\r';
        lines.push_back({content.mid(start, nl - start - (crlf ? 1 : 0)), crlf ? QByteArray("\r\n") : QByteArray("\n")});
        start = nl + 1;
    }
    return lines;
}

QString decode(const QByteArray& bytes) { return TextEncoding::fromUtf8OrWindows1252(bytes); }

bool same(const QByteArray& name, const QString& wanted) { return decode(name).compare(wanted, Qt::CaseInsensitive) == 0; }

// What a line is: a section header (its name), a key (its name) or anything else.
struct Parsed {
    QByteArray section;
    QByteArray key;
    bool isSection = false;
};

Parsed parse(QByteArray t) {
    if (t.startsWith("\xEF\xBB\xBF")) t.remove(0, 3);
    t = t.trimmed();
    Parsed p;
    if (t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        if (close > 0) p.section = t.mid(1, close - 1).trimmed();
        p.isSection = !p.section.isEmpty();
        return p;
    }
    if (t.startsWith(';') || t.startsWith('#')) return p;
    const qsizetype eq = t.indexOf('=');
    if (eq > 0) p.key = t.left(eq).trimmed();
    return p;
}

QByteArray valueOf(const QByteArray& text) {
    QByteArray v = text.mid(text.indexOf('=') + 1).trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
    return v;
}

bool blank(const QByteArray& text) { return text.trimmed().isEmpty(); }

// The ending new lines take when no line before them has one: the file's first.
QByteArray usualEnding(const std::vector<Line>& lines) {
    for (const Line& l : lines)
        if (!l.ending.isEmpty()) return l.ending;
    return QByteArray("\n");
}

QByteArray join(const std::vector<Line>& lines) {
    QByteArray out;
    for (const Line& l : lines) out += l.text + l.ending;
    return out;
}

// Where a key and its section lie: the line value() reads, and where a new key of the
// section goes (after the last non-blank line of the first section of that name).
struct Place {
    std::optional<size_t> keyLine;
    std::optional<size_t> endOfSection;
};

Place find(const std::vector<Line>& lines, const QString& section, const QString& key) {
    Place place;
    bool inSection = false, inFirstSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = parse(lines[i].text);
        if (p.isSection) {
            inSection = same(p.section, section);
            inFirstSection = inSection && !place.endOfSection;
            if (inFirstSection) place.endOfSection = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (!p.key.isEmpty() && same(p.key, key)) {
            place.keyLine = i;   // the first one counts
            return place;
        }
        if (inFirstSection && !blank(lines[i].text)) place.endOfSection = i + 1;
    }
    return place;
}

} // namespace

QString IniText::value(const QByteArray& content, const QString& section, const QString& key) {
    const std::vector<Line> lines = splitLines(content);
    const Place place = find(lines, section, key);
    return place.keyLine ? decode(valueOf(lines[*place.keyLine].text)) : QString();
}

QByteArray IniText::withValue(const QByteArray& content, const QString& section, const QString& key, const QString& value) {
    std::vector<Line> lines = splitLines(content);
    const QByteArray entry = (key + u'=' + value).toUtf8();
    // Inserts a line at `at`; the line before it gets an ending if it had none.
    const auto insert = [&lines](size_t at, const QByteArray& text) {
        QByteArray ending = usualEnding(lines);
        if (at > 0) {
            Line& before = lines[at - 1];
            if (before.ending.isEmpty()) before.ending = ending;
            ending = before.ending;
        }
        lines.insert(lines.begin() + qsizetype(at), Line{text, ending});
    };

    const Place place = find(lines, section, key);
    if (place.keyLine) {
        lines[*place.keyLine].text = entry;
    } else if (place.endOfSection) {
        insert(*place.endOfSection, entry);
    } else {
        if (!lines.empty() && !blank(lines.back().text)) insert(lines.size(), QByteArray());
        insert(lines.size(), '[' + section.toUtf8() + ']');
        insert(lines.size(), entry);
    }
    return join(lines);
}
