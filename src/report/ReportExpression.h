#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// What an expression reads while it is evaluated: the current row's fields, the
// running aggregates of the group and the page number. Slots are handed out when
// the expression is bound.
class ReportEvalContext {
public:
    virtual ~ReportEvalContext() = default;
    virtual QVariant field(int slot) const = 0;
    virtual QVariant aggregate(int slot) const = 0;
    virtual int page() const = 0;
};

// The small language of report texts, written between square brackets:
//   source."FIELD"               a field of the current row of a data source
//   12  2.5  'text'              numbers and texts
//   + - * / ( )                  arithmetic; + joins texts
//   SUM(expr)  COUNT()           over the rows of the current group
//   FORMAT('0.00', expr)         a number or date with a pattern
//   Page                         the page number
// Null propagates through arithmetic and a division by zero gives null, so a value
// that cannot be computed prints as nothing. No callbacks into the program: a
// template is data only. An expression is kept as a flat program in postfix order,
// so a long chain ("1+1+…+1") costs no stack: only nesting (parentheses, signs,
// functions) goes deeper, and that is bounded.
class ReportExpression {
public:
    enum class Aggregate { Sum, Count };

    // Throws AppError naming what could not be read.
    static ReportExpression parse(const QString& text);

    ReportExpression(ReportExpression&&) noexcept;
    ReportExpression& operator=(ReportExpression&&) noexcept;
    ~ReportExpression();

    const QString& source() const { return m_text; }
    bool usesAggregates() const;

    // Binding, before evaluation: each field gets a slot from fieldSlot(source, field)
    // (which throws for an unknown one), each aggregate a slot from aggregateSlot,
    // which receives its kind and, for SUM, its argument to evaluate on every row.
    using FieldBinder = std::function<int(const QString& source, const QString& field)>;
    using AggregateBinder = std::function<int(Aggregate kind, const ReportExpression* argument)>;
    void bind(const FieldBinder& fieldSlot, const AggregateBinder& aggregateSlot);

    QVariant evaluate(const ReportEvalContext& context) const;

    struct Program;
    // Programs are made by the parser only (Program is complete in the source file alone).
    ReportExpression(QString text, std::unique_ptr<Program> program);

private:
    QString m_text;
    std::unique_ptr<Program> m_program;
};
