#pragma once
#include "data/RowSource.h"
#include "monthly/MonthlyStatement.h"
#include <memory>

// The statement's rows as a dataset reads them, written out only when a run of them
// is read: the statement itself keeps a few dozen bytes an employee where its rows
// written out as values would take over a kilobyte each (a company of 100 000
// employees printed its statement from 435 MB). The filter is checked in code.
class StatementRowSource : public RowSource {
public:
    explicit StatementRowSource(std::shared_ptr<const MonthlyStatement> statement);

    const QList<FieldDef>& fields() const override { return MonthlyStatement::fields(); }
    void setFilter(const FilterExpression* filter) override;
    int count() override;
    void fetch(int first, int n, RowPage& out) override;
    int find(int from, const Match& match) override;
    int positionOfKey(int keyColumn, const QVariant& key) override;
    void invalidate() override {}

private:
    const MonthlyStatement::Row& rowAt(int position) const;

    std::shared_ptr<const MonthlyStatement> m_statement;
    bool m_filtered = false;
    std::vector<int> m_visible;   // rows passing the filter, when there is one
};
