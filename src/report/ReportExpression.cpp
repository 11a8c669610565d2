/*
 * Turns the text of a report expression into a flat program in postfix order and runs it on a
 * stack of values. The Parser reads by recursive descent, appending each operation after its
 * operands and counting the values held so the program knows its stack depth. The argument of SUM
 * becomes a program of its own, wrapped in a ReportExpression. The order of use is parse, then
 * bind (slots for fields and aggregates, handed out by the caller's binders), then evaluate, which
 * reads those slots through a ReportEvalContext. Every parse or bind error is an AppError carrying
 * the expression text.
 */
#include "report/ReportExpression.h"
#include "data/AppError.h"
#include "report/ReportValue.h"
#include <algorithm>
#include <cmath>
#include <vector>

// The compiled expression: run executes ops front to back, so operands always come before the
// operation that takes them.
struct ReportExpression::Program {
    // One step: a value pushed, or an operation on the values on top.
    struct Op {
        enum class Kind { Constant, Field, Page, Negate, Add, Subtract, Multiply, Divide, Sum, Count, Format };
        Kind kind = Kind::Constant;
        QVariant constant;                 // Constant; the pattern of Format
        QString source, field;             // Field
        // Stays -1 until bind replaces it with what the binders return; run hands it to the
        // context as is.
        int slot = -1;                     // Field, Sum, Count
        // Owned here; bind binds it with the same binders and passes this pointer to the aggregate
        // binder, so the pointer lives as long as this op.
        std::unique_ptr<ReportExpression> argument;   // Sum: its argument as an expression of its own
    };
    std::vector<Op> ops;
    // For "1+2*3" the ops are 1 2 3 * + and the values held go 1, 2, 3, 2, 1, so the depth is 3.
    size_t stackDepth = 0;   // the most values held at once while it runs
};

namespace {

using Program = ReportExpression::Program;
using Op = Program::Op;
using Kind = Op::Kind;

// Depth grows by one per grammar level and is checked in expression and factor, so a parenthesis
// costs four levels: 15 nested parentheses pass, while at 16 the inner factor reaches 66 and is
// refused.
constexpr int kMaxDepth = 64;   // a template is data from a file: no stack exhaustion by nesting

// Never returns, so the value-returning paths that end in it (quoted, primary) need no return of
// their own.
[[noreturn]] void refuse(const QString& text, const QString& why) {
    throw AppError(QStringLiteral("Expression illisible « %1 » : %2").arg(text, why));
}

// Recursive descent for nesting only: a chain of terms or factors is read in a loop and
// its operations are appended, each after its operands.
class Parser {
public:
    // Keeps a reference: the text must outlive the parser, as parse's local trimmed copy does.
    explicit Parser(const QString& text) : m_text(text) {}

    // One expression must use up the whole text: for "1 2" the leftover "2" is refused, quoting at
    // most 10 characters.
    std::unique_ptr<Program> parseAll() {
        auto program = std::make_unique<Program>();
        // function() swaps this pointer while it compiles a SUM argument and puts it back
        // afterwards.
        m_program = program.get();
        expression(0);
        skipBlanks();
        if (m_pos < m_text.size()) refuse(m_text, QStringLiteral("« %1 » inattendu").arg(m_text.mid(m_pos, 10)));
        return program;
    }

private:
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos;
    }
    // Skips blanks before looking, so operators and parentheses may stand between spaces.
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

    // Values pushed and taken, to know the stack the program needs.
    void emit(Op op, int taken, int pushed) {
        m_held += pushed - taken;
        m_program->stackDepth = std::max(m_program->stackDepth, m_held);
        m_program->ops.push_back(std::move(op));
    }
    void emitValue(Op op) { emit(std::move(op), 0, 1); }
    void emitOperation(Kind k, int operands) {
        Op op;
        op.kind = k;
        emit(std::move(op), operands, 1);
    }

    // Left-associative: "8-3-2" gives 8 3 - 2 -, that is 3.
    void expression(int depth) {
        deeper(depth);
        term(depth + 1);
        for (;;) {
            if (take(u'+')) {
                term(depth + 1);
                emitOperation(Kind::Add, 2);
            } else if (take(u'-')) {
                term(depth + 1);
                emitOperation(Kind::Subtract, 2);
            } else {
                return;
            }
        }
    }

    // Called for each operand of expression, so * and / bind tighter than + and -.
    void term(int depth) {
        factor(depth + 1);
        for (;;) {
            if (take(u'*')) {
                factor(depth + 1);
                emitOperation(Kind::Multiply, 2);
            } else if (take(u'/')) {
                factor(depth + 1);
                emitOperation(Kind::Divide, 2);
            } else {
                return;
            }
        }
    }

    // A leading minus emits Negate after its operand ("--2" gives 2 Negate Negate); a leading plus
    // emits nothing.
    void factor(int depth) {
        deeper(depth);
        if (take(u'-')) {
            factor(depth + 1);
            emitOperation(Kind::Negate, 1);
            return;
        }
        if (take(u'+')) return factor(depth + 1);
        primary(depth + 1);
    }

    // In 'it''s' the doubled apostrophe yields it's; reaching the end without a closing quote is
    // refused.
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

    // Can return an empty string when no accepted character follows; the field branch in primary
    // refuses that case.
    QString identifier() {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_' || m_text[m_pos] == u'#'))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    void primary(int depth) {
        skipBlanks();
        if (m_pos >= m_text.size()) refuse(m_text, QStringLiteral("expression incomplète"));
        const QChar c = m_text[m_pos];
        Op n;
        if (c == u'(') {
            ++m_pos;
            expression(depth + 1);
            expect(u')');
            return;
        }
        if (c.isDigit() || c == u'.') {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.')) ++m_pos;
            bool ok = false;
            const double d = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok) refuse(m_text, QStringLiteral("nombre illisible"));
            n.constant = d;
            return emitValue(std::move(n));
        }
        if (c == u'\'') {
            ++m_pos;
            n.constant = quoted(u'\'');
            return emitValue(std::move(n));
        }
        if (!(c.isLetter() || c == u'_')) refuse(m_text, QStringLiteral("« %1 » inattendu").arg(c));
        const QString name = identifier();
        // "source.FIELD" or source."FIELD"; the quoted form lets a field name hold any character,
        // a doubled quote included.
        if (take(u'.')) {
            skipBlanks();
            n.kind = Kind::Field;
            n.source = name;
            if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
                ++m_pos;
                n.field = quoted(u'"');
            } else {
                n.field = identifier();
            }
            if (n.field.isEmpty()) refuse(m_text, QStringLiteral("nom de champ attendu après « %1. »").arg(name));
            return emitValue(std::move(n));
        }
        // take skips blanks, so "SUM (x)" is a call too.
        if (take(u'(')) return function(name, depth);
        if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) {
            n.kind = Kind::Page;
            return emitValue(std::move(n));
        }
        refuse(m_text, QStringLiteral("nom inconnu « %1 »").arg(name));
    }

    void function(const QString& name, int depth) {
        Op n;
        const auto is = [&](const char* f) { return name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0; };
        // COUNT takes no argument: "COUNT(x)" fails on the expected ')'.
        if (is("COUNT")) {
            n.kind = Kind::Count;
            expect(u')');
            emitValue(std::move(n));
        } else if (is("SUM")) {
            // Its argument runs on every row, apart: a program of its own.
            n.kind = Kind::Sum;
            // The argument is compiled into a fresh program with the held count reset, so its
            // depth is counted alone; its text, trimmed, becomes the source of the nested
            // expression.
            const qsizetype start = m_pos;
            Program* outer = m_program;
            const size_t held = m_held;
            auto argument = std::make_unique<Program>();
            m_program = argument.get();
            m_held = 0;
            expression(depth + 1);
            m_program = outer;
            m_held = held;
            n.argument = std::make_unique<ReportExpression>(m_text.mid(start, m_pos - start).trimmed(), std::move(argument));
            expect(u')');
            emitValue(std::move(n));
        } else if (is("FORMAT")) {
            n.kind = Kind::Format;
            skipBlanks();
            // The pattern has to be a literal in apostrophes, not an expression, because it is
            // kept in the op itself.
            if (!take(u'\'')) refuse(m_text, QStringLiteral("FORMAT attend un motif entre apostrophes"));
            n.constant = quoted(u'\'');
            expect(u',');
            expression(depth + 1);
            expect(u')');
            // Takes one value and pushes one: at run the value is popped and its formatted form is
            // pushed.
            emit(std::move(n), 1, 1);
        } else {
            refuse(m_text, QStringLiteral("fonction inconnue « %1 »").arg(name));
        }
    }

    const QString& m_text;
    qsizetype m_pos = 0;
    Program* m_program = nullptr;
    size_t m_held = 0;
};

// Looks at this program's own ops only; a SUM counts as an aggregate whatever its argument holds.
bool hasAggregate(const Program& p) {
    for (const Op& op : p.ops)
        if (op.kind == Kind::Sum || op.kind == Kind::Count) return true;
    return false;
}

// + joins the two values as text as soon as either one is text; otherwise both must convert to
// numbers or the result is null.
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
        // Division by zero gives null instead of an infinity.
        if (*y == 0) return QVariant();
        r = *x / *y;
        break;
    default: break;
    }
    // A result that overflows, such as 1e308*10, is not finite and also becomes null.
    return std::isfinite(r) ? QVariant(r) : QVariant();
}

// Field and aggregate slots go straight to the context, so bind must have run first.
QVariant run(const Program& p, const ReportEvalContext& c) {
    std::vector<QVariant> stack;
    stack.reserve(p.stackDepth);
    const auto pop = [&stack] {
        QVariant v = std::move(stack.back());
        stack.pop_back();
        return v;
    };
    for (const Op& op : p.ops) {
        switch (op.kind) {
        case Kind::Constant: stack.push_back(op.constant); break;
        case Kind::Field: stack.push_back(c.field(op.slot)); break;
        case Kind::Page: stack.push_back(qlonglong(c.page())); break;
        case Kind::Sum:
        case Kind::Count: stack.push_back(c.aggregate(op.slot)); break;
        case Kind::Format: stack.push_back(ReportValue::format(op.constant.toString(), pop())); break;
        case Kind::Negate: {
            const QVariant v = pop();
            // A LongLong, such as the page number, stays an integer when negated; anything else
            // goes through a number conversion or becomes null.
            if (v.typeId() == QMetaType::LongLong) {
                stack.push_back(-v.toLongLong());
            } else {
                const auto x = ReportValue::toNumber(v);
                stack.push_back(x ? QVariant(-*x) : QVariant());
            }
            break;
        }
        // Binary operations pop b before a because a was pushed first: for "8-3", a is 8 and b is
        // 3.
        default: {
            const QVariant b = pop();
            const QVariant a = pop();
            stack.push_back(arithmetic(op.kind, a, b));
        }
        }
    }
    return stack.empty() ? QVariant() : stack.back();
}

} // namespace

ReportExpression::ReportExpression(QString text, std::unique_ptr<Program> program)
    : m_text(std::move(text)), m_program(std::move(program)) {}
ReportExpression::ReportExpression(ReportExpression&&) noexcept = default;
ReportExpression& ReportExpression::operator=(ReportExpression&&) noexcept = default;
ReportExpression::~ReportExpression() = default;

// The trimmed text is what source() reports afterwards; blank text is refused before parsing.
ReportExpression ReportExpression::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) refuse(text, QStringLiteral("expression vide"));
    return ReportExpression(trimmed, Parser(trimmed).parseAll());
}

bool ReportExpression::usesAggregates() const { return hasAggregate(*m_program); }

// Assigns slots in place, asking the binders again if called a second time.
void ReportExpression::bind(const FieldBinder& fieldSlot, const AggregateBinder& aggregateSlot) {
    for (Op& op : m_program->ops) {
        switch (op.kind) {
        case Kind::Field: op.slot = fieldSlot(op.source, op.field); break;
        case Kind::Count: op.slot = aggregateSlot(Aggregate::Count, nullptr); break;
        // The argument is checked before it is bound, so a nested aggregate is refused before any
        // slot is asked for it.
        case Kind::Sum:
            // The argument is evaluated on each row, outside any group: it may not aggregate itself.
            if (op.argument->usesAggregates())
                refuse(op.argument->source(), QStringLiteral("un agrégat ne peut pas en contenir un autre"));
            op.argument->bind(fieldSlot, aggregateSlot);
            op.slot = aggregateSlot(Aggregate::Sum, op.argument.get());
            break;
        default: break;
        }
    }
}

QVariant ReportExpression::evaluate(const ReportEvalContext& context) const { return run(*m_program, context); }
