#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// A dataset filter such as "(NOM LIKE '%o''neil%') OR (CODE = 'A') AND NOT X IS NULL".
// Grammar: OR of ANDs of [NOT] comparisons; comparisons are =, <>, <, >, <=, >=, LIKE,
// IS [NOT] NULL between field names ([bracketed] or plain), quoted texts ('' is a quote),
// numbers, True/False and NULL. Text compares ignoring letter case.
class FilterExpression {
public:
    struct Node;
    using FieldLookup = std::function<int(const QString& name)>;          // column index or -1
    using RowValue = std::function<const QVariant&(int column)>;

    // Throws AppError with a readable reason when the text cannot be read or names an unknown field.
    static FilterExpression parse(const QString& text, const FieldLookup& lookup);

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    bool matches(const RowValue& row) const;
    bool isEmpty() const { return !m_root; }

    // The filter as an SQL condition giving the same rows: columns as columnSql names
    // them, literals as parameters :__f1, :__f2... appended to args (bound as they are,
    // text as text). Nothing when a column has no SQL name (columnSql returns "").
    std::optional<QString> toSql(const std::function<QString(int column)>& columnSql, QVariantList* args) const;

    // The comparisons of the grammar, shared with the SQL functions FILTER_CMP and
    // FILTER_LIKE so that a filter gives the same rows in code and in the database.
    enum Op { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };
    static std::optional<bool> compare(const QVariant& a, const QVariant& b, int op);
    static std::optional<bool> like(const QVariant& text, const QVariant& pattern);

    // Quotes a text for use inside a filter: O'Neil -> 'O''Neil'.
    static QString quote(const QString& text);

private:
    std::unique_ptr<Node> m_root;
};
