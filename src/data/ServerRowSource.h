#pragma once
#include "data/Engine.h"
#include "data/RowSource.h"
#include <QHash>
#include <QVariantMap>
#include <optional>

class Connection;

// Rows of an SQL text read from a PostgreSQL server as of one moment. The first reading
// keeps, in the text's order, the key of every row that passes the filter (checked in
// code over the same reading): that list gives the count, the positions and what each
// run fetches by key, so rows another clerk adds or removes meanwhile never shift,
// double or slip into the list; they show on the next reading (refresh, search). A row
// deleted since is shown with its key alone. A text without a key is read once into a
// held cursor (WITH HOLD), the server's own copy of its result.
class ServerRowSource : public RowSource {
public:
    ServerRowSource(Connection& c, const QString& sql, const QVariantMap& params, const QList<FieldDef>& fields,
                    const RowSourceOptions& options);
    ~ServerRowSource() override;

    const QList<FieldDef>& fields() const override { return m_fields; }
    void setFilter(const FilterExpression* filter) override;
    int count() override;
    void fetch(int first, int n, RowPage& out) override;
    int find(int from, const Match& match) override;
    int positionOfKey(int keyColumn, const QVariant& key) override;
    void invalidate() override;

private:
    // Every row of the text in its order, one reading, without holding them; stops when fn returns false.
    void stream(const QString& sql, const std::function<bool(const Row&)>& fn) const;
    QVariantList boundParams(const QStringList& names) const;
    void takeSnapshot();
    void fetchKeys(int first, int n, RowPage& out);
    void openHeldCursor();
    void closeHeldCursor();
    void fetchHeld(int first, int n, RowPage& out);
    bool passes(const Row& r) const;

    Connection& m_conn;
    QString m_sql;
    QVariantMap m_params;
    QList<FieldDef> m_fields;
    int m_keyColumn = -1;
    const FilterExpression* m_filter = nullptr;

    // Keyed texts: the keys of the rows listed, in order.
    std::optional<std::vector<QVariant>> m_keys;
    QHash<QString, int> m_positionOfKey;   // filled when first asked
    // Texts without a key: the held cursor and the number of rows passing the filter.
    QString m_cursor;
    int m_cursorGeneration = -1;
    std::optional<std::vector<int>> m_matches;   // positions in the cursor, with a filter
    int m_cursorCount = -1;
};
