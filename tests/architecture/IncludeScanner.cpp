/*
 * Turns a source text into the include directives a preprocessor would see, then says where each
 * named file lies. `includeDirectives` runs a `Splitter` over the UTF-8 text to get logical lines,
 * each tagged with the physical line of its first non-blank character, and matches a directive on
 * each line. `IncludeResolver` keeps two cleaned roots (the source folder and Qt's headers).
 * `resolve` tries an absolute name, then a quoted name beside the including file, then the source
 * folder, then Qt's widgets and printing module folders.
 */
#include "IncludeScanner.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace {

struct LogicalLine {
    int line = 0;   // of its first character that is not blank
    QString text;
};

// Phases 2 and 3 of translation: backslash-newline removed, comments turned into a
// blank, literals kept whole so that "//" or "/*" inside them starts nothing.
class Splitter {
public:
    explicit Splitter(const QByteArray& bytes) : m_text(QString::fromUtf8(bytes)) {}

    QList<LogicalLine> lines() {
        while (m_at < m_text.size()) {
            const QChar c = take();
            if (c.isNull()) break;
            if (c == u'\n') endLine();
            else if (c == u'/' && peek() == u'/') skipLineComment();
            else if (c == u'/' && peek() == u'*') skipBlockComment();
            else if (c == u'"' && rawStringPrefix()) copyRawString();
            else if (c == u'"' || (c == u'\'' && !inNumber())) copyLiteral(c);
            else append(c);
        }
        // Flushes the last line even when the text has no final newline.
        endLine();
        return m_lines;
    }

private:
    // The next character after any line continuations, which count only as lines.
    void skipSplices() {
        // Only a backslash followed by an optional '\r' and then a '\n' is a splice; any other
        // backslash stays in the text.
        while (m_at < m_text.size() && m_text[m_at] == u'\\') {
            qsizetype n = m_at + 1;
            if (n < m_text.size() && m_text[n] == u'\r') ++n;
            if (n < m_text.size() && m_text[n] == u'\n') {
                m_at = n + 1;
                ++m_physical;
            } else {
                return;
            }
        }
    }
    QChar peek() {
        skipSplices();
        return m_at < m_text.size() ? m_text[m_at] : QChar();
    }
    QChar take() {
        skipSplices();
        if (m_at >= m_text.size()) return QChar();
        const QChar c = m_text[m_at++];
        if (c == u'\n') ++m_physical;
        return c;
    }
    void append(QChar c) {
        if (c == u'\r') return;
        // The line is fixed by the first non-space character, so leading blanks and comment blanks
        // do not move it.
        if (m_current.text.trimmed().isEmpty() && !c.isSpace()) m_current.line = m_physical;
        m_current.text += c;
    }
    void endLine() {
        m_lines << m_current;
        m_current = {};
    }
    void skipLineComment() {
        while (m_at < m_text.size() && peek() != u'\n') take();
    }
    void skipBlockComment() {
        take();   // the '*'
        QChar previous;
        while (m_at < m_text.size()) {
            const QChar c = take();
            if (previous == u'*' && c == u'/') break;
            previous = c;
        }
        append(u' ');
    }
    // Escapes are copied in pairs, so \" does not end the literal.
    void copyLiteral(QChar quote) {
        append(quote);
        while (m_at < m_text.size()) {
            const QChar c = peek();
            if (c == u'\n') return;   // unterminated: the line ends it
            append(take());
            if (c == u'\\') append(take());
            else if (c == quote) return;
        }
    }
    // R"delimiter( ... )delimiter", with an optional u8, u, U or L before the R.
    bool rawStringPrefix() const {
        const QString before = m_current.text;
        // The R must not follow an identifier character, so `u8R"` opens a raw string and `BAR"`
        // does not.
        static const QRegularExpression prefix(QStringLiteral("(?:^|[^A-Za-z0-9_])(?:u8|u|U|L)?R$"));
        return prefix.match(before).hasMatch();
    }
    void copyRawString() {
        // Inside a raw string, line continuations are the string's own text.
        const qsizetype open = m_text.indexOf(u'(', m_at);
        if (open < 0) return;
        // For R"x(…)x", the delimiter is "x" and the closing text is `)x"`. The whole string
        // becomes "" so nothing inside it forms a directive, and its newlines still advance the
        // physical line count.
        const QString close = u')' + m_text.mid(m_at, open - m_at) + u'"';
        const qsizetype end = m_text.indexOf(close, open);
        const qsizetype stop = end < 0 ? m_text.size() : end + close.size();
        m_physical += int(m_text.mid(m_at, stop - m_at).count(u'\n'));
        m_current.text += QStringLiteral("\"\"");
        m_at = stop;
    }
    // A quote inside a number is a digit separator (1'000), not a character literal.
    bool inNumber() const {
        const QString& t = m_current.text;
        qsizetype i = t.size();
        while (i > 0 && (t[i - 1].isLetterOrNumber() || t[i - 1] == u'_' || t[i - 1] == u'.' || t[i - 1] == u'\''))
            --i;
        // The scan walks back over identifier characters, dots and quotes. In "n = 1'000" the run
        // starts at '1', so the quote is a separator. In "c = '" the run is empty, so a literal
        // starts.
        return i < t.size() && (t[i].isDigit() || (t[i] == u'.' && i + 1 < t.size() && t[i + 1].isDigit()));
    }

    QString m_text;
    qsizetype m_at = 0;
    int m_physical = 1;
    LogicalLine m_current;
    QList<LogicalLine> m_lines;
};

} // namespace

QList<IncludeDirective> includeDirectives(const QByteArray& text) {
    static const QRegularExpression directive(QStringLiteral("^\\s*#\\s*(?:include_next|include|import)\\b\\s*(.*)$"));
    static const QRegularExpression named(QStringLiteral("^(?:<([^>]*)>|\"([^\"]*)\")"));
    QList<IncludeDirective> found;
    for (const LogicalLine& l : Splitter(text).lines()) {
        const auto d = directive.match(l.text);
        if (!d.hasMatch()) continue;
        const auto n = named.match(d.captured(1));
        // Neither <…> nor "…" follows, so the file is named through a macro and the name is left
        // empty.
        if (!n.hasMatch()) found.append({l.line, false, QString()});
        else if (n.capturedStart(2) >= 0) found.append({l.line, true, n.captured(2)});
        else found.append({l.line, false, n.captured(1)});
    }
    return found;
}

IncludeResolver::IncludeResolver(QString sourceFolder, QString qtHeaders)
    : m_source(QDir::cleanPath(sourceFolder)), m_qt(QDir::cleanPath(qtHeaders)) {}

IncludeResolver::Found IncludeResolver::resolve(const QString& file, bool quoted, const QString& name) const {
    const auto inSource = [this](const QString& path) -> std::optional<Found> {
        const QString clean = QDir::cleanPath(path);
        // Accepts a path only if, once cleaned, it still lies under the source folder and is a
        // file. From core, "../dm/DM.h" cleans to src/dm/DM.h.
        if (!clean.startsWith(m_source + u'/') || !QFileInfo(clean).isFile()) return std::nullopt;
        return Found{clean.mid(m_source.size() + 1), true, false};
    };
    if (QDir::isAbsolutePath(name)) {
        if (const auto f = inSource(name)) return *f;
        const QString clean = QDir::cleanPath(name);
        return {clean, false, clean.startsWith(m_qt + QStringLiteral("/QtWidgets/")) || clean.startsWith(m_qt + QStringLiteral("/QtPrintSupport/"))};
    }
    // A quoted name beside the file wins: "ui/UABS.h" included from absences/AbsenceStore.cpp
    // resolves to absences/ui/UABS.h.
    if (quoted)
        if (const auto f = inSource(m_source + u'/' + QFileInfo(file).path() + u'/' + name)) return *f;
    if (const auto f = inSource(m_source + u'/' + name)) return *f;
    // Qt's folder and each module's folder are include folders of the targets that use them.
    for (const QString& module : {QStringLiteral("QtWidgets"), QStringLiteral("QtPrintSupport")}) {
        const QString direct = QDir::cleanPath(m_qt + u'/' + module + u'/' + name);
        if (QFileInfo(direct).isFile()) return {direct, false, true};
        const QString viaQt = QDir::cleanPath(m_qt + u'/' + name);
        // This catches paths that leave one Qt folder for another: "QtCore/../QtWidgets/QWidget"
        // cleans to a path under QtWidgets.
        if (viaQt.startsWith(m_qt + u'/' + module + u'/') && QFileInfo(viaQt).isFile()) return {viaQt, false, true};
    }
    // An unresolved name is reported as neither in the source folder nor a widget header.
    return {name, false, false};
}
