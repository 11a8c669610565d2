/*
 * Rewrites SQL written for the embedded engine into the server's syntax, character by character.
 * The internal Translator walks a range of the text, copying quoted texts and comments unchanged
 * (skipQuoted finds their end) and rewriting names, parameters, collations and CONCAT calls into
 * one Translation. CONCAT arguments are translated by calling the same range walk again on each
 * argument's span, so nested calls and parameters inside them are rewritten too. parameterTypes
 * then uses the Translation's untyped parameters to type the values bound later, and
 * textAfterFirstStatement uses skipQuoted to find a second statement.
 */
#include "data/ServerDialect.h"
#include "data/Regional.h"
#include "data/ServerConnection.h"
#include "data/SqlValue.h"
#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace ServerDialect {

namespace {
// '$' counts as part of a name, so "$1" or "a$b" is read as one word.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// "COLLATE <name>" starting at i (case ignored); its end in *end.
bool collateAt(const QString& s, qsizetype i, qsizetype* end, QString* name) {
    static const QString keyword = QStringLiteral("COLLATE");
    if (s.mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0) return false;
    // A name character just before means "COLLATE" ends a longer name such as "XCOLLATE", which is
    // not the keyword.
    if (i > 0 && isNameChar(s[i - 1])) return false;
    qsizetype j = i + keyword.size();
    // At least one blank must follow, so "COLLATEX" or "COLLATE(" is refused.
    if (j >= s.size() || !s[j].isSpace()) return false;
    while (j < s.size() && s[j].isSpace()) ++j;
    const qsizetype start = j;
    while (j < s.size() && isNameChar(s[j])) ++j;
    *name = s.mid(start, j - start);
    *end = j;
    // False when no name follows the blanks; the caller then copies the text unchanged.
    return !name->isEmpty();
}
}

namespace {

// The end of the quoted text, bracketed name or comment starting at i, or i itself.
qsizetype skipQuoted(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'') {   // a quoted text, '' inside it
        qsizetype j = i + 1;
        while (j < n && !(s[j] == u'\'' && (j + 1 >= n || s[j + 1] != u'\''))) j += s[j] == u'\'' ? 2 : 1;
        return qMin(j + 1, n);
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        const qsizetype j = s.indexOf(u'\n', i);
        // Returns the newline's position, not past it, so the newline itself is copied as ordinary
        // text.
        return j < 0 ? n : j;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    if (c == u'[' || c == u'"') {
        // Brackets and double quotes have no escape: the first closing character ends them, and an
        // unclosed one runs to the end.
        const qsizetype j = s.indexOf(c == u'[' ? u']' : u'"', i + 1);
        return j < 0 ? n : j + 1;
    }
    const bool wordStart = i == 0 || !isNameChar(s[i - 1]);
    // A dollar-quoted text, $$...$$ or $tag$...$tag$ (a $ and a digit is a parameter).
    if (c == u'$' && wordStart && i + 1 < n && !s[i + 1].isDigit()) {
        qsizetype j = i + 1;
        while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_')) ++j;
        if (j < n && s[j] == u'$') {
            // The tag keeps both dollars, e.g. "$fn$", and the same tag is searched for after the
            // opening one.
            const QString tag = s.mid(i, j - i + 1);
            const qsizetype close = s.indexOf(tag, j + 1);
            return close < 0 ? n : close + tag.size();
        }
    }
    // A text with backslash escapes, E'...'.
    if ((c == u'E' || c == u'e') && wordStart && i + 1 < n && s[i + 1] == u'\'') {
        qsizetype j = i + 2;
        while (j < n && s[j] != u'\'') j += s[j] == u'\\' ? 2 : 1;
        // After a closing quote, another quote right behind it continues the text, as in E'a''b'.
        while (j + 1 < n && s[j + 1] == u'\'') {   // '' inside it
            j += 2;
            while (j < n && s[j] != u'\'') j += s[j] == u'\\' ? 2 : 1;
        }
        return qMin(j + 1, n);
    }
    return i;
}

// CONCAT's arguments: the parenthesis opening them at open, each argument's range, and
// the position after the closing one; false when they are not closed.
bool concatArguments(const QString& s, qsizetype open, QList<QPair<qsizetype, qsizetype>>* args, qsizetype* after) {
    // Depth starts at 0 so the parenthesis at open brings it to 1; only commas at depth 1 split
    // arguments, so commas inside nested calls do not.
    int depth = 0;
    qsizetype argStart = open + 1;
    for (qsizetype i = open; i < s.size();) {
        const qsizetype skipped = skipQuoted(s, i);
        if (skipped != i) { i = skipped; continue; }
        const QChar c = s[i];
        if (c == u'(') ++depth;
        else if (c == u')' && --depth == 0) {
            // "CONCAT()" yields no argument, while "CONCAT(a,)" yields two, the second an empty
            // range.
            if (!s.mid(argStart, i - argStart).trimmed().isEmpty() || !args->isEmpty()) args->append({argStart, i});
            *after = i + 1;
            return true;
        } else if (c == u',' && depth == 1) {
            args->append({argStart, i});
            argStart = i + 1;
        }
        ++i;
    }
    return false;
}

class Translator {
public:
    explicit Translator(const QString& sql) : m_sql(sql) {}
    Translation run() {
        m_t.text.reserve(m_sql.size() + 16);
        range(0, m_sql.size(), m_t.text);
        return m_t;
    }

private:
    void range(qsizetype from, qsizetype to, QString& out);
    bool concat(qsizetype i, qsizetype wordEnd, qsizetype to, QString& out, qsizetype* next);

    // A reference to the caller's text: a Translator must not outlive it, which translate ensures
    // by building and running it in one expression.
    const QString& m_sql;
    Translation m_t;
    // The highest positional number met so far; a bare ? takes the next one.
    int m_positional = 0;
};

// CONCAT(a, b...) -> (tolve_text(a, sep) || tolve_text(b, sep)...): each value written as
// the embedded engine's CONCAT writes it (a null as nothing, a number in its shortest form
// with the regional decimal separator), a parameter read as text.
bool Translator::concat(qsizetype i, qsizetype wordEnd, qsizetype to, QString& out, qsizetype* next) {
    if (m_sql.mid(i, wordEnd - i).compare(QLatin1String("CONCAT"), Qt::CaseInsensitive) != 0) return false;
    qsizetype open = wordEnd;
    while (open < to && m_sql[open].isSpace()) ++open;
    if (open >= to || m_sql[open] != u'(') return false;
    QList<QPair<qsizetype, qsizetype>> args;
    qsizetype after = 0;
    // A closing parenthesis beyond to, as when scanning inside an outer argument's range, means no
    // rewrite here.
    if (!concatArguments(m_sql, open, &args, &after) || after > to) return false;
    // The separator is written as an SQL quoted text, so an apostrophe separator is doubled.
    const QString sep = QStringLiteral("'%1'").arg(Regional::decimalSeparator() == u'\'' ? QStringLiteral("''")
                                                                                          : QString(Regional::decimalSeparator()));
    if (args.isEmpty()) out += QStringLiteral("''");
    else {
        out += u'(';
        for (qsizetype k = 0; k < args.size(); ++k) {
            if (k > 0) out += QStringLiteral(" || ");
            out += QStringLiteral("tolve_text(");
            const qsizetype before = out.size();
            // The argument goes through the same walk, so names, parameters and nested CONCAT
            // inside it are rewritten.
            range(args[k].first, args[k].second, out);
            // A parameter alone: its type comes from its value.
            static const QRegularExpression parameter(QStringLiteral("^\\s*\\$(\\d+)\\s*$"));
            // Checked on the translated text, so ?, ?2 and :Name all appear as $N. CONCAT(:A, [B])
            // with ',' gives (tolve_text($1, ',') || tolve_text("b", ',')) and records parameter
            // 0.
            const QRegularExpressionMatch m = parameter.match(QStringView(out).mid(before));
            if (m.hasMatch() && !m_t.untypedParameters.contains(m.captured(1).toInt() - 1))
                m_t.untypedParameters << m.captured(1).toInt() - 1;
            out += QStringLiteral(", ") + sep + u')';
        }
        out += u')';
    }
    *next = after;
    return true;
}

void Translator::range(qsizetype from, qsizetype n, QString& out) {
    const QString& sql = m_sql;
    Translation& t = m_t;
    for (qsizetype i = from; i < n;) {
        const QChar c = sql[i];
        // Handled before skipQuoted, which would copy them unchanged; here they become lower-case
        // quoted names with inner double quotes doubled.
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            const qsizetype j = sql.indexOf(close, i + 1);
            // A missing closing character ends the name at n; i then passes n and the loop ends.
            const qsizetype end = j < 0 || j > n ? n : j;
            out += u'"' + sql.mid(i + 1, end - i - 1).toLower().replace(u'"', QLatin1String("\"\"")) + u'"';
            i = end + 1;
        } else if (const qsizetype skipped = qMin(skipQuoted(sql, i), n); skipped != i) {
            out += sql.mid(i, skipped - i);
            i = skipped;
        } else if ((c == u':' || c == u'@') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')
                   && !(c == u':' && i > 0 && sql[i - 1] == u':')) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            qsizetype k = 0;
            while (k < t.names.size() && t.names[k].compare(name, Qt::CaseInsensitive) != 0) ++k;
            if (k == t.names.size()) t.names << name;
            out += u'$' + QString::number(k + 1);
            i = j;
        } else if (c == u'?') {
            qsizetype j = i + 1;
            while (j < n && sql[j].isDigit()) ++j;
            // For "? , ?3 , ?" the first ? takes 1, ?3 raises the count to 3 and pads names to
            // three, and the last ? becomes $4.
            const int number = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : ++m_positional;
            m_positional = qMax(m_positional, number);
            while (t.names.size() < number) t.names << QString();
            out += u'$' + QString::number(number);
            i = j;
        } else {
            qsizetype end;
            QString name;
            if ((c == u'c' || c == u'C') && collateAt(sql, i, &end, &name) && end <= n) {
                if (name.compare(QLatin1String("FRENCH_NOCASE"), Qt::CaseInsensitive) == 0
                    || name.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0)
                    out += QStringLiteral("COLLATE tolve_fr_ci");
                else
                    out += sql.mid(i, end - i);
                i = end;
                continue;
            }
            // A whole word at a time, so that no keyword is looked for inside a name.
            if (isNameChar(c)) {
                qsizetype j = i;
                while (j < n && isNameChar(sql[j])) ++j;
                qsizetype next;
                // Only a word start may begin CONCAT; otherwise the whole word is copied, so no
                // keyword is found inside a name.
                if ((i == 0 || !isNameChar(sql[i - 1])) && concat(i, j, n, out, &next)) {
                    i = next;
                    continue;
                }
                out += sql.mid(i, j - i);
                i = j;
            } else {
                out += c;
                ++i;
            }
        }
    }
}

} // namespace

Translation translate(const QString& sql) { return Translator(sql).run(); }

QString textAfterFirstStatement(const QString& sql) {
    qsizetype i = 0;
    // Semicolons inside quoted texts or comments are skipped over, not taken as the statement's
    // end.
    while (i < sql.size() && sql[i] != u';') {
        const qsizetype skipped = skipQuoted(sql, i);
        i = skipped != i ? skipped : i + 1;
    }
    if (i >= sql.size()) return {};
    const qsizetype rest = i + 1;
    // Only blanks, further semicolons and comments may follow.
    for (qsizetype j = rest; j < sql.size();) {
        if (sql[j].isSpace() || sql[j] == u';') { ++j; continue; }
        const bool comment = (sql[j] == u'-' || sql[j] == u'/') && skipQuoted(sql, j) != j;
        // The whole remainder after the first semicolon is returned: "SELECT 1; SELECT 2" gives
        // "SELECT 2", while "SELECT 1; -- end" gives empty.
        if (!comment) return sql.mid(rest).trimmed();
        j = skipQuoted(sql, j);
    }
    return {};
}

std::vector<unsigned> parameterTypes(const QList<int>& untypedParameters, const QVariantList& values) {
    // Every parameter starts at 0, left for the server to infer from the text.
    std::vector<unsigned> types(size_t(values.size()), 0);
    for (int i : untypedParameters) {
        // Indexes outside the values and null values stay 0, since a null carries no type.
        if (i < 0 || i >= values.size() || values[i].isNull()) continue;
        const QVariant& v = values[i];
        switch (v.typeId()) {
        case QMetaType::Bool: types[size_t(i)] = ServerTypes::Bool; break;
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
            types[size_t(i)] = ServerTypes::Int8; break;
        case QMetaType::Double: case QMetaType::Float: types[size_t(i)] = ServerTypes::Float8; break;
        case QMetaType::QString:
            // A text holding a whole number in canonical form is sent as Int8, any other text as
            // Text; unlisted types stay 0.
            types[size_t(i)] = SqlValue::isCanonicalInteger(v.toString()) ? ServerTypes::Int8 : ServerTypes::Text;
            break;
        default: break;
        }
    }
    return types;
}

} // namespace ServerDialect
