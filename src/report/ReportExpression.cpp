#include "report/ReportExpression.h"
#include "data/AppError.h"
#include "report/ReportValue.h"
#include <cmath>
#include <vector>

struct ReportExpression::Node {
    enum class Kind { Constant, Field, Page, Negate, Add, Subtract, Multiply, Divide, Sum, Count, Format };
    Kind kind = Kind::Constant;
    QVariant constant;                 // Constant; the pattern of Format
    QString source, field;             // Field
    int slot = -1;                     // Field, Sum, Count
    std::unique_ptr<Node> left, right; // operands; Format keeps its argument in left
    std::unique_ptr<ReportExpression> argument;   // Sum: its argument as an expression of its own
};

namespace {

using Node = ReportExpression::Node;
using Kind = ReportExpression::Node::Kind;

constexpr int kMaxDepth = 64;   // a template is data from a file: no stack exhaustion by nesting

[[noreturn]] void refuse(const QString& text, const QString& why) {
    throw AppError(QStringLiteral("Expression illisible « %1 » : %2").arg(text, why));
}

class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) {}

    std::unique_ptr<Node> parseAll() {
        auto n = expression(0);
        skipBlanks();
        if (m_pos < m_text.size()) refuse(m_text, QStringLiteral("« %1 » inattendu").arg(m_text.mid(m_pos, 10)));
        return n;
    }

private:
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos;
    }
    bool take(QChar c) {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expect(QChar c) {
        if (!take(c)) refuse(m_text, QStringLiteral("« %1 » attendu").arg(c));
    }
    void deeper(int depth) const {
        if (depth > kMaxDepth) refuse(m_text, QStringLiteral("imbrication trop profonde"));
    }

    static std::unique_ptr<Node> binary(Kind k, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<Node> expression(int depth) {
        deeper(depth);
        auto n = term(depth + 1);
        for (;;) {
            if (take(u'+')) n = binary(Kind::Add, std::move(n), term(depth + 1));
            else if (take(u'-')) n = binary(Kind::Subtract, std::move(n), term(depth + 1));
            else return n;
        }
    }

    std::unique_ptr<Node> term(int depth) {
        auto n = factor(depth + 1);
        for (;;) {
            if (take(u'*')) n = binary(Kind::Multiply, std::move(n), factor(depth + 1));
            else if (take(u'/')) n = binary(Kind::Divide, std::move(n), factor(depth + 1));
            else return n;
        }
    }

    std::unique_ptr<Node> factor(int depth) {
        deeper(depth);
        if (take(u'-')) return binary(Kind::Negate, factor(depth + 1), nullptr);
        if (take(u'+')) return factor(depth + 1);
        return primary(depth + 1);
    }

    QString quoted(QChar quote) {
        // After the opening quote; a doubled quote stands for itself.
        QString s;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c != quote) {
                s += c;
            } else if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                s += c;
                ++m_pos;
            } else {
                return s;
            }
        }
        refuse(m_text, QStringLiteral("guillemet non fermé"));
    }

    QString identifier() {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_' || m_text[m_pos] == u'#'))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    std::unique_ptr<Node> primary(int depth) {
        skipBlanks();
        if (m_pos >= m_text.size()) refuse(m_text, QStringLiteral("expression incomplète"));
        const QChar c = m_text[m_pos];
        auto n = std::make_unique<Node>();
        if (c == u'(') {
            ++m_pos;
            n = expression(depth + 1);
            expect(u')');
            return n;
        }
        if (c.isDigit() || c == u'.') {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.')) ++m_pos;
            bool ok = false;
            const double d = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok) refuse(m_text, QStringLiteral("nombre illisible"));
            n->constant = d;
            return n;
        }
        if (c == u'\'') {
            ++m_pos;
            n->constant = quoted(u'\'');
            return n;
        }
        if (!(c.isLetter() || c == u'_')) refuse(m_text, QStringLiteral("« %1 » inattendu").arg(c));
        const QString name = identifier();
        if (take(u'.')) {
            skipBlanks();
            n->kind = Kind::Field;
            n->source = name;
            if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
                ++m_pos;
                n->field = quoted(u'"');
            } else {
                n->field = identifier();
            }
            if (n->field.isEmpty()) refuse(m_text, QStringLiteral("nom de champ attendu après « %1. »").arg(name));
            return n;
        }
        if (take(u'(')) return function(name, depth);
        if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) {
            n->kind = Kind::Page;
            return n;
        }
        refuse(m_text, QStringLiteral("nom inconnu « %1 »").arg(name));
    }

    std::unique_ptr<Node> function(const QString& name, int depth) {
        auto n = std::make_unique<Node>();
        const auto is = [&](const char* f) { return name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0; };
        if (is("COUNT")) {
            n->kind = Kind::Count;
            expect(u')');
        } else if (is("SUM")) {
            n->kind = Kind::Sum;
            const qsizetype start = m_pos;
            auto argument = expression(depth + 1);
            n->argument = std::make_unique<ReportExpression>(m_text.mid(start, m_pos - start).trimmed(), std::move(argument));
            expect(u')');
        } else if (is("FORMAT")) {
            n->kind = Kind::Format;
            skipBlanks();
            if (!take(u'\'')) refuse(m_text, QStringLiteral("FORMAT attend un motif entre apostrophes"));
            n->constant = quoted(u'\'');
            expect(u',');
            n->left = expression(depth + 1);
            expect(u')');
        } else {
            refuse(m_text, QStringLiteral("fonction inconnue « %1 »").arg(name));
        }
        return n;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

bool hasAggregate(const Node* n) {
    if (!n) return false;
    if (n->kind == Kind::Sum || n->kind == Kind::Count) return true;
    return hasAggregate(n->left.get()) || hasAggregate(n->right.get());
}

void bindNode(Node* n, const ReportExpression::FieldBinder& fields, const ReportExpression::AggregateBinder& aggregates) {
    if (!n) return;
    switch (n->kind) {
    case Kind::Field: n->slot = fields(n->source, n->field); return;
    case Kind::Count: n->slot = aggregates(ReportExpression::Aggregate::Count, nullptr); return;
    case Kind::Sum:
        // The argument is evaluated on each row, outside any group: it may not aggregate itself.
        if (n->argument->usesAggregates())
            refuse(n->argument->source(), QStringLiteral("un agrégat ne peut pas en contenir un autre"));
        n->argument->bind(fields, aggregates);
        n->slot = aggregates(ReportExpression::Aggregate::Sum, n->argument.get());
        return;
    default:
        // Format keeps its argument in left too.
        bindNode(n->left.get(), fields, aggregates);
        bindNode(n->right.get(), fields, aggregates);
    }
}

QVariant arithmetic(Kind k, const QVariant& a, const QVariant& b) {
    if (k == Kind::Add && (ReportValue::isText(a) || ReportValue::isText(b)))
        return ReportValue::text(a) + ReportValue::text(b);
    const auto x = ReportValue::toNumber(a), y = ReportValue::toNumber(b);
    if (!x || !y) return QVariant();
    double r = 0;
    switch (k) {
    case Kind::Add: r = *x + *y; break;
    case Kind::Subtract: r = *x - *y; break;
    case Kind::Multiply: r = *x * *y; break;
    case Kind::Divide:
        if (*y == 0) return QVariant();
        r = *x / *y;
        break;
    default: break;
    }
    return std::isfinite(r) ? QVariant(r) : QVariant();
}

QVariant evaluateNode(const Node* n, const ReportEvalContext& c) {
    switch (n->kind) {
    case Kind::Constant: return n->constant;
    case Kind::Field: return c.field(n->slot);
    case Kind::Page: return qlonglong(c.page());
    case Kind::Sum: case Kind::Count: return c.aggregate(n->slot);
    case Kind::Format: return ReportValue::format(n->constant.toString(), evaluateNode(n->left.get(), c));
    case Kind::Negate: {
        const QVariant v = evaluateNode(n->left.get(), c);
        if (v.typeId() == QMetaType::LongLong) return -v.toLongLong();
        const auto x = ReportValue::toNumber(v);
        return x ? QVariant(-*x) : QVariant();
    }
    default: return arithmetic(n->kind, evaluateNode(n->left.get(), c), evaluateNode(n->right.get(), c));
    }
}

} // namespace

ReportExpression::ReportExpression(QString text, std::unique_ptr<Node> root) : m_text(std::move(text)), m_root(std::move(root)) {}
ReportExpression::ReportExpression(ReportExpression&&) noexcept = default;
ReportExpression& ReportExpression::operator=(ReportExpression&&) noexcept = default;
ReportExpression::~ReportExpression() = default;

ReportExpression ReportExpression::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) refuse(text, QStringLiteral("expression vide"));
    return ReportExpression(trimmed, Parser(trimmed).parseAll());
}

bool ReportExpression::usesAggregates() const { return hasAggregate(m_root.get()); }

void ReportExpression::bind(const FieldBinder& fieldSlot, const AggregateBinder& aggregateSlot) {
    bindNode(m_root.get(), fieldSlot, aggregateSlot);
}

QVariant ReportExpression::evaluate(const ReportEvalContext& context) const { return evaluateNode(m_root.get(), context); }
