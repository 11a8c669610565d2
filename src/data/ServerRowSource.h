#pragma once
#include "data/RowSource.h"
#include <QVariantMap>
#include <optional>

class Connection;

// Rows of an SQL text read from a PostgreSQL server a run at a time: the text with
// LIMIT and OFFSET for a run, wrapped in a COUNT(*) for the number of rows. A filter is
// checked in code over one reading of every row, keeping only the positions that pass.
// Rows inserted through the dataset take their place in the order at once.
class ServerRowSource : public RowSource {
public:
    ServerRowSource(Connection& c, const QString& sql, const QVariantMap& params, const QList<FieldDef>& fields);

    const QList<FieldDef>& fields() const override { return m_fields; }
    void setFilter(const FilterExpression* filter) override;
    int count() override;
    void fetch(int first, int n, RowPage& out) override;
    int find(int from, const Match& match) override;
    int positionOfKey(int keyColumn, const QVariant& key) override;
    void invalidate() override;

private:
    void read(const QString& sql, const std::function<void(const Row&)>& fn) const;
    // Every row of the text in its order, without holding them; stops when fn returns false.
    void stream(const std::function<bool(const Row&)>& fn) const;
    void fetchSource(int first, int n, const std::function<void(const Row&)>& fn) const;
    void scanMatches();

    Connection& m_conn;
    QString m_sql;
    QVariantMap m_params;
    QList<FieldDef> m_fields;
    const FilterExpression* m_filter = nullptr;
    std::optional<std::vector<int>> m_matches;   // positions among all rows, with a filter
    int m_count = -1;
};
