#include "data/ServerDialect.h"

namespace ServerDialect {

namespace {
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// "COLLATE <name>" starting at i (case ignored); its end in *end.
bool collateAt(const QString& s, qsizetype i, qsizetype* end, QString* name) {
    static const QString keyword = QStringLiteral("COLLATE");
    if (s.mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0) return false;
    if (i > 0 && isNameChar(s[i - 1])) return false;
    qsizetype j = i + keyword.size();
    if (j >= s.size() || !s[j].isSpace()) return false;
    while (j < s.size() && s[j].isSpace()) ++j;
    const qsizetype start = j;
    while (j < s.size() && isNameChar(s[j])) ++j;
    *name = s.mid(start, j - start);
    *end = j;
    return !name->isEmpty();
}
}

Translation translate(const QString& sql) {
    Translation t;
    QString& out = t.text;
    out.reserve(sql.size() + 16);
    int positional = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'') {   // a quoted text, '' inside it
            qsizetype j = i + 1;
            while (j < n && !(sql[j] == u'\'' && (j + 1 >= n || sql[j + 1] != u'\''))) j += sql[j] == u'\'' ? 2 : 1;
            out += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            const qsizetype end = j < 0 ? n : j;
            out += sql.mid(i, end - i);
            i = end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = j < 0 ? n : j + 2;
            out += sql.mid(i, end - i);
            i = end;
        } else if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            const qsizetype j = sql.indexOf(close, i + 1);
            const qsizetype end = j < 0 ? n : j;
            out += u'"' + sql.mid(i + 1, end - i - 1).toLower().replace(u'"', QLatin1String("\"\"")) + u'"';
            i = end + 1;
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
            const int number = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : ++positional;
            positional = qMax(positional, number);
            while (t.names.size() < number) t.names << QString();
            out += u'$' + QString::number(number);
            i = j;
        } else {
            qsizetype end;
            QString name;
            if ((c == u'c' || c == u'C') && collateAt(sql, i, &end, &name)) {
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
                out += sql.mid(i, j - i);
                i = j;
            } else {
                out += c;
                ++i;
            }
        }
    }
    return t;
}

} // namespace ServerDialect
