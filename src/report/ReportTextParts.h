#pragma once
#include "report/ReportExpression.h"
#include <QString>
#include <vector>

// The text of a box cut into literals and [expressions]: "Page [Page]" is the literal
// "Page " and the expression Page. A '[' always opens an expression, closed by the
// next ']' outside quotes.
class ReportTextParts {
public:
    struct Part {
        QString literal;                            // when expression is empty
        std::unique_ptr<ReportExpression> expression;
    };

    // Throws AppError for an unclosed bracket or an unreadable expression.
    static ReportTextParts parse(const QString& text);

    std::vector<Part>& parts() { return m_parts; }
    const std::vector<Part>& parts() const { return m_parts; }
    bool isConstant() const;

    // Each expression's value in its default form, or through displayFormat when one is given.
    QString evaluate(const ReportEvalContext& context, const QString& displayFormat) const;

private:
    std::vector<Part> m_parts;
};
