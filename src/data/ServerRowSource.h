#pragma once
#include "data/Engine.h"
#include "data/RowSource.h"
#include <QHash>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <unordered_map>

class Connection;

class ReaderPool;
class ReadingCancel;
class ServerConnection;

// Rows of an SQL text read from a PostgreSQL server as of one moment. A keyed text's
// moment is the keys of its rows, in the text's order: a list of a few thousand rows is
// one statement; a longer one is read through a cursor of a read-only transaction
// (REPEATABLE READ) held on a reading connection of its own, a chunk of keys where the
// list is looked at, so that opening it costs its first chunk and its count, not its
// length. Each run is fetched by its keys, so rows other clerks add, change or remove
// meanwhile never shift, double or slip into the list; they show on the next reading
// (refresh, search). A row deleted since is shown with its key alone. Rows this
// connection adds to a long list show after the others, and those it deletes leave, until
// it is read again; a short one is read again at once. With a filter checked in code, the
// keys of every row passing it are read at once. A text without a key is read once into
// a held cursor (WITH HOLD), the server's own copy of its result.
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
    bool appendInserted(const Row& row) override;
    bool replaceAppended(int keyColumn, const QVariant& key, const Row* row) override;
    void readFirstRows(ReadingCancel& cancel) override;
    std::unique_ptr<CountApart> countApart() override;
    bool takeCount(const CountApart& job, qint64 count) override;
    int rowsKnown() const override;

    // Keys read a chunk at a time from a long list's cursor.
    static constexpr int kKeyChunk = 4096;

private:
    // Every row of the text in its order, one reading, without holding them; stops when fn returns false.
    void stream(const QString& sql, const std::function<bool(const Row&)>& fn) const;
    QVariantList boundParams(const QStringList& names) const;

    // Keyed texts.
    void startMoment();
    void endMoment();
    // The reading connection back to the pool, its transaction ended (or closed, when a
    // cancel request may still reach it).
    void letReaderGo();
    // Runs a statement of the moment's transaction on the reading connection.
    QList<QVariantList> onReader(const QString& sql, const QVariantList& params = {}, const std::vector<unsigned>& types = {});
    bool sortedBeforeTheFirstRow(const QString& keysText, const QVariantList& params, const std::vector<unsigned>& types);
    bool loadChunk(int chunk);   // false when the moment has no row there
    void storeChunk(int chunk, std::vector<QVariant> keys);
    const QVariant& keyAt(int internal);
    int momentRows();            // rows of the moment, those since removed included
    int internalOf(int position);
    int positionOfInternal(int internal) const;
    void fetchKeys(int first, int n, RowPage& out);
    void fetchFromCursor(int first, int n, std::vector<Row>& out);
    qint64 moved(const QString& sql);   // a MOVE on the reading connection: the rows it passed
    bool longMoment() const;

    void openHeldCursor();
    void closeHeldCursor();
    void fetchHeld(int first, int n, RowPage& out);
    bool passes(const Row& r) const;

    Connection& m_conn;
    QString m_sql;
    QVariantMap m_params;
    QList<FieldDef> m_fields;
    int m_keyColumn = -1;
    bool m_keyOrdered = false;
    const FilterExpression* m_filter = nullptr;

    // Keyed texts: the moment's keys by chunk, their positions once read, its number of
    // rows (-1 until known), the reading connection while keys remain to be read.
    bool m_started = false;
    std::unordered_map<int, std::vector<QVariant>> m_chunks;
    QHash<QString, int> m_positionOfKey;
    int m_total = -1;
    std::unique_ptr<ServerConnection> m_reader;
    std::weak_ptr<ReaderPool> m_readers;
    QString m_keyCursor;
    // This connection's own writes since: positions of the moment removed (ascending),
    // keys added (shown last).
    std::vector<int> m_removed;
    QList<QVariantList> m_chunkRows;   // the rows of the chunk read last
    QHash<QString, Row> m_edited;      // rows saved through the list since, by key
    int m_chunkRowsAt = -1;
    std::vector<QVariant> m_added;
    int m_moment = 0;                  // counts the moments read, for a count made apart
    QString m_snapshot;                // the moment as another connection imports it
    ReadingCancel* m_cancel = nullptr; // while the first rows are read apart
    bool m_readerCancelled = false;    // a cancel request may have been sent to the reader

    // Texts without a key: the held cursor and the number of rows passing the filter.
    QString m_cursor;
    int m_cursorGeneration = -1;
    std::optional<std::vector<int>> m_matches;   // positions in the cursor, with a filter
    int m_cursorCount = -1;
};
