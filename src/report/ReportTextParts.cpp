/*
 * Splits a box's text into literal runs and bracketed expressions, then rebuilds the text by
 * evaluating each expression in a given context. parse scans left to right: each '[' starts a
 * search for the first ']' that is not inside single or double quotes, and the text between them
 * is parsed as an expression. evaluate joins the parts in order, passing each expression's value
 * through the optional display format before turning it into text.
 */
#include "report/ReportTextParts.h"
#include "data/AppError.h"
#include "report/ReportValue.h"

// Example: "Total ['a]b'] €" gives the literal "Total ", then the expression 'a]b' (the ']' inside
// quotes is skipped), then the literal " €". If either parse step throws, t is discarded, so no
// partial result is returned.
ReportTextParts ReportTextParts::parse(const QString& text) {
    ReportTextParts t;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        if (open < 0) {
            t.m_parts.push_back({text.mid(pos), nullptr});
            break;
        }
        if (open > pos) t.m_parts.push_back({text.mid(pos, open - pos), nullptr});
        QChar quote;
        qsizetype close = open + 1;
        for (; close < text.size(); ++close) {
            const QChar c = text[close];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u']') {
                break;
            }
        }
        // close reaches the end when no ']' follows outside quotes, which includes a quote opened
        // and never closed. The message shows at most the first 200 characters.
        if (close >= text.size())
            throw AppError(QStringLiteral("Texte illisible « %1 » : crochet non fermé").arg(text.left(200)));
        // An expression part keeps an empty literal, which is what isConstant and evaluate test.
        t.m_parts.push_back({QString(), std::make_unique<ReportExpression>(ReportExpression::parse(text.mid(open + 1, close - open - 1)))});
        pos = close + 1;
    }
    return t;
}

// An empty text has no parts and counts as constant.
bool ReportTextParts::isConstant() const {
    for (const Part& p : m_parts)
        if (p.expression) return false;
    return true;
}

QString ReportTextParts::evaluate(const ReportEvalContext& context, const QString& displayFormat) const {
    // A lone part is returned without building a new string. Empty text has zero parts, skips this
    // branch, and yields an empty string from the loop.
    if (m_parts.size() == 1) {
        const Part& p = m_parts[0];
        if (!p.expression) return p.literal;
        const QVariant v = p.expression->evaluate(context);
        return ReportValue::text(displayFormat.isEmpty() ? v : ReportValue::format(displayFormat, v));
    }
    QString out;
    for (const Part& p : m_parts) {
        if (!p.expression) {
            out += p.literal;
            continue;
        }
        const QVariant v = p.expression->evaluate(context);
        out += ReportValue::text(displayFormat.isEmpty() ? v : ReportValue::format(displayFormat, v));
    }
    return out;
}
