/*
 * Parses a filter text into a tree of Nodes. The text may use OR, AND, NOT, comparisons, IS [NOT]
 * NULL, [NOT] LIKE, quoted text, numbers, TRUE, FALSE, NULL and field names. Field names are
 * resolved to column indexes at parse time through the lookup, and rows are read by index through
 * RowValue. matches() evaluates the tree with SQL's three-valued logic. toSql() writes the tree as
 * SQL calling FILTER_LIKE and FILTER_CMP, with literals passed as numbered parameters. A blank
 * text gives no tree and matches every row.
 */
#include "data/FilterExpression.h"
#include "data/AppError.h"
#include "data/SqlValue.h"
#include <optional>
#include <vector>

struct FilterExpression::Node {
    // Or and And nodes have any number of kids, Not and IsNull have one, and Like and Compare have
    // two. Field nodes carry a column index, and Literal nodes carry a value.
    enum Kind { Or, And, Not, Compare, IsNull, Like, Field, Literal } kind;
    QString op;              // comparison operator
    bool negate = false;     // IS NOT NULL / NOT LIKE
    int column = -1;
    QVariant literal;
    std::vector<std::unique_ptr<Node>> kids;
};

namespace {

using Node = FilterExpression::Node;
using NodeP = std::unique_ptr<Node>;

struct Token {
    enum Type { Ident, String, Number, Op, LParen, RParen, End } type;
    QString text;
    // The offset of the token in the text; fail() reports it counted from 1.
    int pos;
};

// Parentheses and NOTs nest at most this deep: the parser and the evaluation recurse once
// per level, and a text nested thousands deep would exhaust the stack.
constexpr int kMaxDepth = 200;

class Parser {
public:
    Parser(const QString& text, const FilterExpression::FieldLookup& lookup) : m_text(text), m_lookup(lookup) {
        // The whole text is tokenized first, so a stray character fails before any parsing.
        tokenize();
    }

    NodeP parse() {
        NodeP n = parseOr();
        // After the top-level OR, any token left, such as an unmatched ')', is an error.
        if (peek().type != Token::End) fail(QStringLiteral("élément inattendu « %1 »").arg(peek().text), peek().pos);
        return n;
    }

private:
    [[noreturn]] void fail(const QString& why, int pos) const {
        throw AppError(QStringLiteral("Filtre illisible (%1, position %2) : %3").arg(why).arg(pos + 1).arg(m_text));
    }

    void tokenize() {
        int i = 0, n = int(m_text.size());
        while (i < n) {
            QChar c = m_text[i];
            if (c.isSpace()) { ++i; continue; }
            int start = i;
            // Inside quotes, a doubled apostrophe stands for one: 'l''eau' reads as l'eau.
            if (c == u'\'') {
                QString s;
                ++i;
                for (;;) {
                    if (i >= n) fail(QStringLiteral("texte entre apostrophes non terminé"), start);
                    if (m_text[i] == u'\'') {
                        if (i + 1 < n && m_text[i + 1] == u'\'') { s += u'\''; i += 2; continue; }
                        ++i;
                        break;
                    }
                    s += m_text[i++];
                }
                m_tokens.push_back({Token::String, s, start});
            } else if (c == u'[') {
                // A bracketed name ends at the first ']' and keeps its spaces. For example, [Date
                // de début] gives the Ident "Date de début".
                int close = m_text.indexOf(u']', i);
                if (close < 0) fail(QStringLiteral("crochet non fermé"), start);
                m_tokens.push_back({Token::Ident, m_text.mid(i + 1, close - i - 1), start});
                i = close + 1;
            } else if (c.isDigit() || (c == u'-' && i + 1 < n && m_text[i + 1].isDigit())) {
                ++i;
                while (i < n && (m_text[i].isDigit() || m_text[i] == u'.')) ++i;
                m_tokens.push_back({Token::Number, m_text.mid(start, i - start), start});
            } else if (c.isLetter() || c == u'_') {
                while (i < n && (m_text[i].isLetterOrNumber() || m_text[i] == u'_')) ++i;
                // Keywords such as AND, NOT and TRUE are Idents too. They are recognised later, in
                // any letter case.
                m_tokens.push_back({Token::Ident, m_text.mid(start, i - start), start});
            } else if (c == u'(') { m_tokens.push_back({Token::LParen, "(", start}); ++i; }
            else if (c == u')') { m_tokens.push_back({Token::RParen, ")", start}); ++i; }
            else if (c == u'<' || c == u'>' || c == u'=') {
                ++i;
                // This makes two-character tokens such as <=, >=, <> and the reversed =< and =>.
                if (i < n && (m_text[i] == u'=' || (c == u'<' && m_text[i] == u'>'))) ++i;
                m_tokens.push_back({Token::Op, m_text.mid(start, i - start), start});
            } else {
                fail(QStringLiteral("caractère inattendu « %1 »").arg(c), start);
            }
        }
        // The End token sits at the text's length, so an error there points just past the last
        // character.
        m_tokens.push_back({Token::End, QStringLiteral("fin"), int(n)});
    }

    const Token& peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    bool isWord(const Token& t, const char* w) const {
        return t.type == Token::Ident && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool acceptWord(const char* w) {
        if (isWord(peek(), w)) { ++m_pos; return true; }
        return false;
    }

    NodeP binary(Node::Kind kind, NodeP a, NodeP b) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
    }

    // A chain of ORs (or ANDs) is one node with a child per operand, however long the
    // chain: no depth grows with the length of a search.
    NodeP parseOr() {
        NodeP first = parseAnd();
        // A single operand is returned as it is, without an Or node around it.
        if (!isWord(peek(), "OR")) return first;
        auto n = std::make_unique<Node>();
        n->kind = Node::Or;
        n->kids.push_back(std::move(first));
        while (acceptWord("OR")) n->kids.push_back(parseAnd());
        return n;
    }
    NodeP parseAnd() {
        NodeP first = parseNot();
        if (!isWord(peek(), "AND")) return first;
        auto n = std::make_unique<Node>();
        n->kind = Node::And;
        n->kids.push_back(std::move(first));
        while (acceptWord("AND")) n->kids.push_back(parseNot());
        return n;
    }
    NodeP parseNot() {
        if (isWord(peek(), "NOT")) {
            // Each NOT counts one nesting level for as long as its operand is being parsed.
            const Nesting level(this, peek().pos);
            ++m_pos;
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            // NOT binds tighter than AND: NOT a AND b reads as (NOT a) AND b.
            n->kids.push_back(parseNot());
            return n;
        }
        return parseComparison();
    }
    NodeP parseComparison() {
        NodeP left = parseOperand();
        if (acceptWord("IS")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::IsNull;
            n->negate = acceptWord("NOT");
            if (!acceptWord("NULL")) fail(QStringLiteral("NULL attendu après IS"), peek().pos);
            n->kids.push_back(std::move(left));
            return n;
        }
        bool notLike = false;
        // NOT is consumed here only when LIKE follows it, so "a NOT b" is left for parse() to
        // reject.
        if (isWord(peek(), "NOT") && m_pos + 1 < int(m_tokens.size()) && isWord(m_tokens[m_pos + 1], "LIKE")) {
            m_pos += 1;
            notLike = true;
        }
        if (acceptWord("LIKE")) {
            NodeP n = binary(Node::Like, std::move(left), parseOperand());
            n->negate = notLike;
            return n;
        }
        // Comparisons do not chain: in a < b < c, the second '<' is rejected by parse().
        if (peek().type == Token::Op) {
            QString op = take().text;
            if (op == u"=<") op = QStringLiteral("<=");
            if (op == u"=>") op = QStringLiteral(">=");
            NodeP n = binary(Node::Compare, std::move(left), parseOperand());
            n->op = op;
            return n;
        }
        // A bare operand stands for itself being true (e.g. a boolean field).
        if (left->kind == Node::Or || left->kind == Node::And || left->kind == Node::Not ||
            left->kind == Node::Compare || left->kind == Node::IsNull || left->kind == Node::Like)
            return left;
        auto lit = std::make_unique<Node>();
        lit->kind = Node::Literal;
        lit->literal = qlonglong(0);
        NodeP n = binary(Node::Compare, std::move(left), std::move(lit));
        n->op = QStringLiteral("<>");
        return n;
    }
    NodeP parseOperand() {
        Token t = take();
        auto n = std::make_unique<Node>();
        switch (t.type) {
        case Token::LParen: {
            const Nesting level(this, t.pos);
            NodeP inner = parseOr();
            // The error is reported at the opening parenthesis.
            if (take().type != Token::RParen) fail(QStringLiteral("parenthèse fermante attendue"), t.pos);
            return inner;
        }
        case Token::String: n->kind = Node::Literal; n->literal = t.text; return n;
        case Token::Number: {
            n->kind = Node::Literal;
            bool ok = false;
            // A dot makes a double and anything else a 64-bit integer: "12" gives 12 and "-3.5"
            // gives -3.5. A value out of range fails the ok flag.
            if (t.text.contains(u'.')) n->literal = t.text.toDouble(&ok);
            else n->literal = t.text.toLongLong(&ok);
            if (!ok) fail(QStringLiteral("nombre illisible « %1 »").arg(t.text), t.pos);
            return n;
        }
        case Token::Ident:
            // TRUE and FALSE become 1 and 0, so [Actif] = TRUE compares with 1.
            if (isWord(t, "TRUE")) { n->kind = Node::Literal; n->literal = qlonglong(1); return n; }
            if (isWord(t, "FALSE")) { n->kind = Node::Literal; n->literal = qlonglong(0); return n; }
            if (isWord(t, "NULL")) { n->kind = Node::Literal; n->literal = QVariant(); return n; }
            n->kind = Node::Field;
            // The lookup answers negative for a name it does not know.
            n->column = m_lookup(t.text);
            if (n->column < 0) fail(QStringLiteral("champ inconnu « %1 »").arg(t.text), t.pos);
            return n;
        default:
            fail(QStringLiteral("valeur attendue au lieu de « %1 »").arg(t.text), t.pos);
        }
    }

    // One level of parentheses or NOT for as long as it lives.
    class Nesting {
    public:
        Nesting(Parser* p, int pos) : m_parser(p) {
            // The depth is raised on entry: with kMaxDepth at 200, the 201st nested level fails.
            if (++m_parser->m_depth > kMaxDepth)
                m_parser->fail(QStringLiteral("plus de %1 niveaux de parenthèses ou de NOT imbriqués").arg(kMaxDepth), pos);
        }
        ~Nesting() { --m_parser->m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser* m_parser;
    };

    QString m_text;
    const FilterExpression::FieldLookup& m_lookup;
    std::vector<Token> m_tokens;
    int m_pos = 0;
    int m_depth = 0;
};

using Tri = std::optional<bool>;   // SQL three-valued logic: nullopt is unknown

QVariant operandValue(const Node& n, const FilterExpression::RowValue& row) {
    // A field is read from the row by its index; any other node gives its literal.
    return n.kind == Node::Field ? row(n.column) : n.literal;
}

// Both an invalid and a null QVariant count as SQL NULL.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Text that reads as a number compares as a number with a number.
bool asNumber(const QVariant& v, double* out) {
    if (SqlValue::isNumeric(v)) { *out = v.toDouble(); return true; }
    bool ok = false;
    *out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

// Maps operator text to the codes shared with compare() and passed to FILTER_CMP in the SQL. Text
// that is none of the first five gives GreaterOrEqual.
int opCode(const QString& op) {
    if (op == u"=") return FilterExpression::Equal;
    if (op == u"<>") return FilterExpression::NotEqual;
    if (op == u"<") return FilterExpression::Less;
    if (op == u">") return FilterExpression::Greater;
    if (op == u"<=") return FilterExpression::LessOrEqual;
    return FilterExpression::GreaterOrEqual;
}

Tri eval(const Node& n, const FilterExpression::RowValue& row) {
    switch (n.kind) {
    case Node::Or: case Node::And: {
        // Three-valued: OR is true once an operand is true, AND false once one is false;
        // otherwise an unknown operand leaves the whole unknown.
        const bool decisive = n.kind == Node::Or;
        bool unknown = false;
        for (const auto& kid : n.kids) {
            const Tri v = eval(*kid, row);
            if (!v) unknown = true;
            else if (*v == decisive) return decisive;
        }
        if (unknown) return std::nullopt;
        return !decisive;
    }
    case Node::Not: {
        Tri a = eval(*n.kids[0], row);
        if (!a) return std::nullopt;
        return !*a;
    }
    // IS NULL is never unknown: NULL IS NULL is true.
    case Node::IsNull: return isNull(operandValue(*n.kids[0], row)) != n.negate;
    case Node::Like: {
        const std::optional<bool> r = FilterExpression::like(operandValue(*n.kids[0], row), operandValue(*n.kids[1], row));
        if (!r) return std::nullopt;
        return *r != n.negate;
    }
    case Node::Compare:
        return FilterExpression::compare(operandValue(*n.kids[0], row), operandValue(*n.kids[1], row), opCode(n.op));
    // Field and Literal nodes are evaluated only as operands of another node; here they give
    // unknown.
    case Node::Field: case Node::Literal: break;
    }
    return std::nullopt;
}

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& text, const FieldLookup& lookup) {
    FilterExpression e;
    // A blank text leaves m_root empty.
    if (text.trimmed().isEmpty()) return e;
    Parser p(text, lookup);
    e.m_root = p.parse();
    return e;
}

bool FilterExpression::matches(const RowValue& row) const {
    if (!m_root) return true;
    Tri r = eval(*m_root, row);
    // Unknown counts as not matching, as in a SQL WHERE.
    return r.value_or(false);
}

QString FilterExpression::quote(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    // For example, O'Neil becomes 'O''Neil', which the tokenizer reads back as O'Neil.
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

std::optional<bool> FilterExpression::like(const QVariant& a, const QVariant& b) {
    if (isNull(a) || isNull(b)) return std::nullopt;
    // A double is written with SqlValue::shortestNumber before matching, and any other value
    // through toString.
    const QString text = SqlValue::isNumeric(a) && a.typeId() == QMetaType::Double ? SqlValue::shortestNumber(a.toDouble()) : a.toString();
    return SqlValue::like(text, b.toString());
}

std::optional<bool> FilterExpression::compare(const QVariant& a, const QVariant& b, int op) {
    if (isNull(a) || isNull(b)) return std::nullopt;
    int c;
    double x, y;
    // The values compare as numbers only when one side is numeric and both read as numbers. For
    // example, 10 against '9' gives 10 > 9, while the texts '10' and '9' compare as text.
    if ((SqlValue::isNumeric(a) || SqlValue::isNumeric(b)) && asNumber(a, &x) && asNumber(b, &y))
        c = x < y ? -1 : (x > y ? 1 : 0);
    else
        c = SqlValue::compareText(a.toString(), b.toString());
    switch (op) {
    case Equal: return c == 0;
    case NotEqual: return c != 0;
    case Less: return c < 0;
    case Greater: return c > 0;
    case LessOrEqual: return c <= 0;
    default: return c >= 0;
    }
}

namespace {

// Writes a node as SQL; false when a column has no SQL name.
bool writeSql(const Node& n, const std::function<QString(int)>& columnSql, QVariantList* args, QString* out) {
    // A field writes its SQL name. A literal is appended to args and written as :__fN, where N is
    // the size of args after the append, so numbering continues after any args already there.
    auto operand = [&](const Node& o) {
        if (o.kind == Node::Field) {
            const QString name = columnSql(o.column);
            if (name.isEmpty()) return false;
            *out += name;
            return true;
        }
        args->append(o.literal);
        *out += QStringLiteral(":__f%1").arg(args->size());
        return true;
    };
    switch (n.kind) {
    case Node::Or: case Node::And: {
        *out += u'(';
        for (size_t i = 0; i < n.kids.size(); ++i) {
            if (i) *out += n.kind == Node::Or ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
            if (!writeSql(*n.kids[i], columnSql, args, out)) return false;
        }
        *out += u')';
        return true;
    }
    case Node::Not:
        *out += QStringLiteral("(NOT ");
        if (!writeSql(*n.kids[0], columnSql, args, out)) return false;
        *out += u')';
        return true;
    case Node::IsNull:
        *out += u'(';
        if (!operand(*n.kids[0])) return false;
        *out += n.negate ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)");
        return true;
    case Node::Like: case Node::Compare: {
        *out += n.kind == Node::Like ? QStringLiteral("(FILTER_LIKE(") : QStringLiteral("(FILTER_CMP(");
        if (!operand(*n.kids[0])) return false;
        *out += QStringLiteral(", ");
        if (!operand(*n.kids[1])) return false;
        if (n.kind == Node::Compare) *out += QStringLiteral(", %1))").arg(opCode(n.op));
        else *out += n.negate ? QStringLiteral(") = 0)") : QStringLiteral(") = 1)");
        return true;
    }
    case Node::Field: case Node::Literal: break;
    }
    return false;
}

} // namespace

std::optional<QString> FilterExpression::toSql(const std::function<QString(int)>& columnSql, QVariantList* args) const {
    // With no filter, the result is an empty condition, which is distinct from nullopt.
    if (!m_root) return QString();
    QString sql;
    const qsizetype before = args->size();
    if (!writeSql(*m_root, columnSql, args, &sql)) {
        // After a failed write, args is cut back to the size it had before, so no parameter from
        // the partial write is left.
        args->resize(before);
        return std::nullopt;
    }
    return sql;
}
