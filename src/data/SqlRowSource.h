#pragma once
#include "data/Engine.h"
#include "data/RowSource.h"
#include <QVariantMap>
#include <optional>

class Connection;
class FileReaders;
struct sqlite3;
struct sqlite3_stmt;

// Rows of an SQL text in the database file, read on demand: a count asked of the database, runs of rows read
// where they are needed, the reading statement kept where it stopped so that a grid
// scrolled downwards reads each row once. A filter the database can run becomes part of
// the statement, with its values bound; another one is checked in code over a scan that
// keeps only the positions of the rows that pass.
class SqlRowSource : public RowSource {
public:
    using Options = RowSourceOptions;

    SqlRowSource(Connection& c, const QString& sql, const QVariantMap& params, const QList<FieldDef>& fields, Options options);
    ~SqlRowSource() override;
    // The text as counting its rows needs it: without its final ORDER BY, when that can go.
    static QString countingText(const QString& sql);

    const QList<FieldDef>& fields() const override { return m_fields; }
    void setFilter(const FilterExpression* filter) override;
    int count() override;
    void fetch(int first, int n, RowPage& out) override;
    int find(int from, const Match& match) override;
    int positionOfKey(int keyColumn, const QVariant& key) override;
    void invalidate() override;
    bool appendInserted(const Row& row) override;
    bool replaceAppended(int keyColumn, const QVariant& key, const Row* row) override;
    void release() override;
    void readFirstRows(ReadingCancel& cancel) override;
    std::unique_ptr<CountApart> countApart() override;
    bool takeCount(const CountApart& job, qint64 count) override;
    int rowsKnown() const override { return m_firstRows ? m_firstRows->rowCount() : 0; }

    // Whether the text can be read a run at a time (it is a plain query).
    bool readable() const;

    // What a statement of the source binds: its parameters, its filter's values, the keys of
    // the rows appended (a JSON array).
    struct Bindings {
        QVariantMap params;
        QVariantList filterArgs;
        QByteArray appended;
    };
    static sqlite3_stmt* prepareText(sqlite3* db, const QString& sql, const Bindings& bindings);

    // Whether the filter runs in the database (tests compare both ways).
    bool filterInDatabase() const { return m_filter && m_filterSql.has_value(); }
    void setFilterInDatabaseAllowed(bool allowed) { m_sqlFilterAllowed = allowed; }

private:
    struct Cursor {
        sqlite3_stmt* stmt = nullptr;
        int next = -1;          // position of the row the next step gives
        qint64 changes = -1;    // the connection's change count when it started
    };
    sqlite3* db() const;   // throws AppError when the connection is closed
    QString columnSql(int column) const;
    QString conditions(bool withFilter) const;
    sqlite3_stmt* prepare(const QString& sql, bool withFilter) const;
    // The same on another connection to the file (a reading apart).
    sqlite3_stmt* prepareOn(sqlite3* db, const QString& sql, bool withFilter) const;
    QString countText() const;
    // Whether a reading apart can read what this source would: no filter checked in code,
    // no row appended.
    bool readableApart() const;
    void finalize(Cursor& c);
    // Moves the cursor so that its next step gives the row at this position; false past the end.
    bool seek(Cursor& c, bool withFilter, int position);
    int sourceCount();
    void scanFallback();
    std::vector<const Row*> visibleAppended() const;
    bool passesFilter(const Row& row) const;

    Connection& m_conn;
    QString m_sql;
    QVariantMap m_params;
    QList<FieldDef> m_fields;
    Options m_options;

    const FilterExpression* m_filter = nullptr;
    std::optional<QString> m_filterSql;
    QVariantList m_filterArgs;
    bool m_sqlFilterAllowed = true;
    std::optional<std::vector<int>> m_matches;   // fallback: positions among all rows

    std::vector<Row> m_appended;
    int m_sourceCount = -1;
    std::weak_ptr<FileReaders> m_readers;
    int m_epoch = 0;                       // changes whenever what the source counts may have
    std::optional<RowPage> m_firstRows;    // read apart before the source was shown
    Cursor m_rows;   // filtered rows (or all rows when no filter / fallback)
    Cursor m_all;    // all rows, for the fallback
};
