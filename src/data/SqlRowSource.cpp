/*
 * Serves the rows of a SELECT held as text, a page at a time. It wraps the text as a subquery on
 * the file engine's SQLite handle, adds filter conditions, and starts at an OFFSET. Two cursors
 * are kept: m_rows reads with the filter written in SQL, and m_all reads the unfiltered rows at
 * the positions that scanFallback() found when the filter has no SQL form. Rows inserted through
 * the dataset are left out of the query by their key and follow the source's rows. Counts,
 * matches, the first page and the cursors stay cached until invalidate(). Counts and the first
 * page can also be read on a reader connection, checked by m_epoch.
 */
#include "data/SqlRowSource.h"
#include "data/AppError.h"
#include "data/BackgroundReading.h"
#include "data/FileReaders.h"
#include "data/SqliteError.h"
#include "data/Connection.h"
#include "data/FileEngine.h"
#include "data/FilterExpression.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "data/TableStore.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <sqlite3.h>

namespace {

// The number of rows find() fetches and tests per page.
constexpr int kFindRun = 256;
// A cursor this close behind the wanted row steps there instead of starting again.
constexpr int kStepAhead = 2048;

// Filter values and keys bind exactly as they are: a text of digits stays a text.
void bindExact(sqlite3_stmt* stmt, int index, const QVariant& v) {
    // An invalid or null QVariant binds SQL NULL.
    if (!v.isValid() || v.isNull()) { sqlite3_bind_null(stmt, index); return; }
    switch (v.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::Double: case QMetaType::Float: sqlite3_bind_double(stmt, index, v.toDouble()); return;
    default: break;
    }
    // A byte array binds its bytes as text, not as a blob. Anything else binds its string form, so
    // "007" stays "007".
    const QByteArray t = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// The text without its final top-level ORDER BY, for counting: sorting rows only to
// count them costs a sort. Kept whole when a LIMIT follows or the clause is not found.
QString withoutFinalOrderBy(const QString& sql) {
    // depth counts open parentheses, so an ORDER inside a subquery is never taken. Quoted strings
    // and names are skipped whole, so words inside them are not seen.
    int depth = 0, orderAt = -1;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            for (++i; i < n && sql[i] != c; ++i) {}
        } else if (c == u'[') {
            for (++i; i < n && sql[i] != u']'; ++i) {}
        } else if (i + 1 < n && ((c == u'-' && sql[i + 1] == u'-') || (c == u'/' && sql[i + 1] == u'*'))) {
            return sql;   // a comment: left alone
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && c.isLetter() && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_'))) {
            int j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_')) ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            // The last top-level ORDER wins. For example, "SELECT a FROM t ORDER BY a" gives
            // "SELECT a FROM t ".
            if (word.compare(u"ORDER", Qt::CaseInsensitive) == 0) orderAt = i;
            else if (orderAt >= 0 && (word.compare(u"LIMIT", Qt::CaseInsensitive) == 0 ||
                                      word.compare(u"UNION", Qt::CaseInsensitive) == 0 ||
                                      word.compare(u"EXCEPT", Qt::CaseInsensitive) == 0 ||
                                      word.compare(u"INTERSECT", Qt::CaseInsensitive) == 0))
                return sql;
            // Moves past the word; the loop's ++i lands on the character after it.
            i = j - 1;
        }
    }
    // The test is orderAt > 0, so a text that begins with ORDER is kept whole.
    return orderAt > 0 ? sql.left(orderAt) : sql;
}

} // namespace

QString SqlRowSource::countingText(const QString& sql) { return withoutFinalOrderBy(sql); }

// Throws unless the connection's engine is the file engine. The readers are held weakly, so a
// reading apart can find them gone.
SqlRowSource::SqlRowSource(Connection& c, const QString& sql, const QVariantMap& params, const QList<FieldDef>& fields, Options options)
    : m_conn(c), m_sql(SqlQuery::withoutTrailingSemicolons(sql)), m_params(params), m_fields(fields), m_options(options) {
    // Runs are read by seeking in the file engine's statements.
    FileEngine* engine = FileEngine::of(c);
    if (!engine) throw AppError(QStringLiteral("SqlRowSource ne lit que le fichier de la base de données."));
    m_readers = engine->readers();
}

SqlRowSource::~SqlRowSource() { release(); }

// The handle is looked up on every call, so a connection closed since construction throws here
// rather than handing back a stale handle.
sqlite3* SqlRowSource::db() const {
    FileEngine* e = FileEngine::of(m_conn);
    if (!e) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    return e->handle();
}

void SqlRowSource::finalize(Cursor& c) {
    sqlite3_finalize(c.stmt);
    // Resetting the cursor also clears next and changes, so seek() cannot take it for a usable
    // cursor.
    c = Cursor();
}

void SqlRowSource::release() {
    finalize(m_rows);
    finalize(m_all);
}

// The epoch bump makes takeCount() refuse any count that was started apart before this call.
void SqlRowSource::invalidate() {
    release();
    m_sourceCount = -1;
    m_matches.reset();
    m_firstRows.reset();
    ++m_epoch;
}

QString SqlRowSource::columnSql(int column) const {
    const QString& name = m_fields[column].name;
    for (int i = 0; i < m_fields.size(); ++i)
        if (i != column && m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return QString();   // ambiguous
    return TableStore::quoteName(name);
}

void SqlRowSource::setFilter(const FilterExpression* filter) {
    m_filter = filter && !filter->isEmpty() ? filter : nullptr;
    m_filterArgs.clear();
    m_filterSql.reset();
    // m_filterSql stays unset when SQL filtering is not allowed. A filter without SQL sends every
    // later read to the scan in scanFallback().
    if (m_filter && m_sqlFilterAllowed) m_filterSql = m_filter->toSql([this](int c) { return columnSql(c); }, &m_filterArgs);
    invalidate();
}

QString SqlRowSource::conditions(bool withFilter) const {
    QStringList parts;
    // An empty filter text adds no condition.
    if (withFilter && m_filter && m_filterSql && !m_filterSql->isEmpty()) parts << *m_filterSql;
    // Rows inserted through the dataset are shown after the others, not where they sort.
    if (!m_appended.empty())
        parts << columnSql(m_options.keyColumn) + QStringLiteral(" COLLATE BINARY NOT IN (SELECT value FROM json_each(:__appended))");
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

sqlite3_stmt* SqlRowSource::prepare(const QString& sql, bool withFilter) const {
    if (!m_conn.isOpen()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    return prepareOn(db(), sql, withFilter);
}

// The keys of the appended rows become a compact JSON array. json_each in conditions() reads it
// back as the NOT IN list.
sqlite3_stmt* SqlRowSource::prepareOn(sqlite3* db, const QString& sql, bool withFilter) const {
    QByteArray appended;
    if (!m_appended.empty()) {
        QJsonArray keys;
        for (const Row& r : m_appended) keys.append(QJsonValue::fromVariant(r[size_t(m_options.keyColumn)]));
        appended = QJsonDocument(keys).toJson(QJsonDocument::Compact);
    }
    return prepareText(db, sql, {m_params, withFilter ? m_filterArgs : QVariantList(), appended});
}

// Binds by name. :__fN takes the Nth filter argument, counted from 1. :__appended takes the JSON
// keys. Other names beginning with __ (such as :__off and :__k) are left to the caller. The rest
// are matched against params, letter case ignored. A parameter that matches nothing stays unbound.
sqlite3_stmt* SqlRowSource::prepareText(sqlite3* db, const QString& sql, const Bindings& bindings) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        // The message is read before finalizing the statement.
        const QString why = SqliteError::message(db);
        sqlite3_finalize(stmt);
        throw AppError(why);
    }
    const int n = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        if (!raw) continue;
        // raw + 1 skips the parameter's leading prefix character, such as ':'.
        const QString name = QString::fromUtf8(raw + 1);
        if (name.startsWith(QLatin1String("__f"))) {
            // For example, :__f2 takes filterArgs[1]. An index beyond the list gives an invalid
            // QVariant, which binds NULL.
            bindExact(stmt, i, bindings.filterArgs.value(name.mid(3).toInt() - 1));
        } else if (name == QLatin1String("__appended")) {
            sqlite3_bind_text(stmt, i, bindings.appended.constData(), int(bindings.appended.size()), SQLITE_TRANSIENT);
        } else if (!name.startsWith(QLatin1String("__"))) {
            for (auto it = bindings.params.begin(); it != bindings.params.end(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) { FileEngine::bindValue(stmt, i, it.value()); break; }
        }
    }
    return stmt;
}

bool SqlRowSource::readable() const {
    try {
        // Only prepares the wrapped text, with no filter, and steps nothing. A text that fails to
        // prepare makes the source unreadable.
        sqlite3_finalize(prepare(QStringLiteral("SELECT * FROM (\n%1\n) LIMIT 0").arg(m_sql), false));
        return true;
    } catch (const AppError&) {
        return false;
    }
}

// Reuses the cursor only when no write has happened since it was prepared and the wanted row lies
// at most kStepAhead rows ahead of it. For example, with next at 100 and position at 300, it takes
// 200 steps. Otherwise it prepares again, with OFFSET at the position. LIMIT -1 is there because
// SQLite accepts OFFSET only after a LIMIT. Running past the end finalizes the cursor and prepares
// again, which then yields no rows.
bool SqlRowSource::seek(Cursor& c, bool withFilter, int position) {
    const qint64 changes = sqlite3_total_changes64(db());
    // c.next is the position of the row that the next step returns.
    if (c.stmt && c.changes == changes && c.next >= 0 && c.next <= position && position - c.next <= kStepAhead) {
        while (c.next < position) {
            const int rc = sqlite3_step(c.stmt);
            if (rc != SQLITE_ROW) { finalize(c); break; }
            ++c.next;
        }
        if (c.stmt) return true;
    }
    finalize(c);
    c.stmt = prepare(QStringLiteral("SELECT * FROM (\n%1\n)%2 LIMIT -1 OFFSET :__off").arg(m_sql, conditions(withFilter)), withFilter);
    sqlite3_bind_int64(c.stmt, sqlite3_bind_parameter_index(c.stmt, ":__off"), position);
    c.next = position;
    c.changes = changes;
    return true;
}

namespace {
// Steps the cursor once into the page; false at the end.
template <typename Cursor>
bool stepInto(Cursor& c, RowPage& out, sqlite3* db) {
    // On the end or an error, the cursor is finalized and reset, so the next seek() prepares
    // afresh. The error message is taken before finalizing.
    const int rc = sqlite3_step(c.stmt);
    if (rc == SQLITE_ROW) {
        out.appendRow(c.stmt);
        ++c.next;
        return true;
    }
    const QString why = rc == SQLITE_DONE ? QString() : SqliteError::message(db);
    sqlite3_finalize(c.stmt);
    c = Cursor();
    if (!why.isEmpty()) throw AppError(why);
    return false;
}
} // namespace

// Reads the whole source without the filter, tests each row in C++ with passesFilter(), and
// records the matching positions. These positions count rows of the same unfiltered query that
// fetch() seeks in with m_all.
void SqlRowSource::scanFallback() {
    if (m_matches) return;
    std::vector<int> matches;
    sqlite3_stmt* stmt = prepare(QStringLiteral("SELECT * FROM (\n%1\n)%2").arg(m_sql, conditions(false)), false);
    const int columns = int(m_fields.size());
    Row row(static_cast<size_t>(columns));
    RowPage one(columns);
    int rc, position = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        one.clear();
        one.appendRow(stmt);
        // The row is copied out of the page because passesFilter() reads a Row.
        for (int i = 0; i < columns; ++i) row[size_t(i)] = one.value(0, i);
        if (passesFilter(row)) matches.push_back(position);
        ++position;
    }
    const QString why = rc == SQLITE_DONE ? QString() : SqliteError::message(db());
    sqlite3_finalize(stmt);
    if (!why.isEmpty()) throw AppError(why);
    m_matches = std::move(matches);
}

// The count excludes appended rows, since conditions() leave them out of the source.
int SqlRowSource::sourceCount() {
    if (m_sourceCount >= 0) return m_sourceCount;
    if (m_filter && !m_filterSql) {
        scanFallback();
        m_sourceCount = int(m_matches->size());
        return m_sourceCount;
    }
    sqlite3_stmt* stmt = prepare(countText(), true);
    const int rc = sqlite3_step(stmt);
    // -1 only on failure, which throws below.
    const qint64 n = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    const QString why = SqliteError::message(db());
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) throw AppError(why);
    m_sourceCount = int(n);
    return m_sourceCount;
}

bool SqlRowSource::passesFilter(const Row& row) const {
    return !m_filter || m_filter->matches([&row](int c) -> const QVariant& { return row[size_t(c)]; });
}

// The pointers point into m_appended and are invalid once it changes.
std::vector<const Row*> SqlRowSource::visibleAppended() const {
    std::vector<const Row*> rows;
    for (const Row& r : m_appended)
        if (passesFilter(r)) rows.push_back(&r);
    return rows;
}

int SqlRowSource::count() { return sourceCount() + int(visibleAppended().size()); }

QString SqlRowSource::countText() const {
    return QStringLiteral("SELECT COUNT(*) FROM (\n%1\n)%2").arg(withoutFinalOrderBy(m_sql), conditions(true));
}

// ---- Reading apart -----------------------------------------------------------------

namespace {
// A dataset's first run: what a list shows first.
constexpr int kFirstRows = 256;

// One statement's rows into the page on a reading's connection; false when the reading failed.
void readInto(sqlite3* db, sqlite3_stmt* stmt, RowPage* page, qint64* scalar) {
    // scalar keeps the first column of the last row read, which for a COUNT is its single row.
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (page) page->appendRow(stmt);
        if (scalar) *scalar = sqlite3_column_int64(stmt, 0);
    }
    const QString why = rc == SQLITE_DONE ? QString() : SqliteError::message(db);
    sqlite3_finalize(stmt);
    if (!why.isEmpty()) throw AppError(why);
}

// Rows of the source counted on a connection of its own, as sourceCount() counts them.
class FileCountApart : public CountApart {
public:
    FileCountApart(std::weak_ptr<FileReaders> readers, QString text, SqlRowSource::Bindings bindings, int countedEpoch)
        : m_readers(std::move(readers)), m_text(std::move(text)), m_bindings(std::move(bindings)), epoch(countedEpoch) {}
    qint64 run(ReadingCancel& cancel) override {
        const std::shared_ptr<FileReaders> readers = m_readers.lock();
        if (!readers) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
        // n stays -1 if the statement yields no row.
        qint64 n = -1;
        readers->read(cancel, [&](sqlite3* db) { readInto(db, SqlRowSource::prepareText(db, m_text, m_bindings), nullptr, &n); });
        return n;
    }

private:
    std::weak_ptr<FileReaders> m_readers;
    QString m_text;
    SqlRowSource::Bindings m_bindings;

public:
    // The epoch the count was taken at, compared by takeCount().
    const int epoch;
};
} // namespace

// A reading apart needs live readers, a filter written in SQL and no appended rows. The jobs bind
// no appended keys.
bool SqlRowSource::readableApart() const { return !m_readers.expired() && !(m_filter && !m_filterSql) && m_appended.empty(); }

// The page is cleared at each call of the callback, so it holds only the rows of its last run.
void SqlRowSource::readFirstRows(ReadingCancel& cancel) {
    if (m_firstRows || !readableApart()) return;
    const std::shared_ptr<FileReaders> readers = m_readers.lock();
    RowPage page(int(m_fields.size()));
    const QString text = QStringLiteral("SELECT * FROM (\n%1\n)%2 LIMIT %3").arg(m_sql, conditions(true)).arg(kFirstRows);
    readers->read(cancel, [&](sqlite3* db) {
        page.clear();
        readInto(db, prepareOn(db, text, true), &page, nullptr);
    });
    // A short first page holds the whole source. For example, 40 rows read gives a count of 40.
    if (page.rowCount() < kFirstRows) m_sourceCount = page.rowCount();
    m_firstRows = std::move(page);
}

std::unique_ptr<CountApart> SqlRowSource::countApart() {
    // Another connection would not see what a transaction of this one has written.
    if (m_sourceCount >= 0 || !readableApart() || m_conn.isInTransaction()) return nullptr;
    // What the statement binds is copied: the source goes on being read meanwhile.
    return std::make_unique<FileCountApart>(m_readers, countText(), Bindings{m_params, m_filterArgs, QByteArray()}, m_epoch);
}

// Refuses a job of another kind, or one started before the last change of epoch. An accepted count
// never replaces one already known.
bool SqlRowSource::takeCount(const CountApart& job, qint64 count) {
    const auto* counted = dynamic_cast<const FileCountApart*>(&job);
    if (!counted || counted->epoch != m_epoch) return false;
    if (m_sourceCount < 0) m_sourceCount = int(count);
    return true;
}

void SqlRowSource::fetch(int first, int n, RowPage& out) {
    if (m_firstRows) {
        // The rows read apart serve the first look, then the file is read as it is.
        const RowPage read = std::move(*m_firstRows);
        m_firstRows.reset();
        const int rows = read.rowCount();
        // The page serves only when the range lies inside it, or when it holds the whole source.
        // For example, with rows at 256, first at 200 and n at 100, the rows are read from the
        // file.
        if (m_appended.empty() && first >= 0 && (first + n <= rows || rows < kFirstRows)) {
            for (int r = first; r < std::min(first + n, rows); ++r) out.appendRow(read.row(r));
            return;
        }
    }
    const int end = first + n;
    int p = first;
    const bool fallback = m_filter && !m_filterSql;
    // The appended rows follow the others, so where they start must be known.
    const int fromSource = m_appended.empty() ? -1 : sourceCount();
    if (fallback) {
        scanFallback();
        const std::vector<int>& m = *m_matches;
        // Here p counts filter matches, and m[p] is the row's position in the unfiltered query.
        // Close matches let seek() step rather than prepare again.
        for (; p < std::min(end, int(m.size())); ++p)
            if (!seek(m_all, false, m[size_t(p)]) || !stepInto(m_all, out, db())) break;
    } else {
        // Source reads stop where the appended rows begin.
        const int stop = fromSource >= 0 ? std::min(end, fromSource) : end;
        if (p < stop && seek(m_rows, true, p))
            while (p < stop && stepInto(m_rows, out, db())) ++p;
    }
    // For example, with fromSource at 10, first at 8 and n at 5, the source gives rows 8 and 9,
    // and appended rows 0 to 2 take positions 10 to 12.
    if (fromSource < 0 || p < fromSource) return;
    const std::vector<const Row*> appended = visibleAppended();
    for (int k = p - fromSource; k < int(appended.size()) && p < end; ++k, ++p) out.appendRow(*appended[size_t(k)]);
}

int SqlRowSource::find(int from, const Match& match) {
    // Fetches pages of kFindRun from the starting row. A short page means the end, and the result
    // is -1.
    for (int start = std::max(from, 0);; start += kFindRun) {
        RowPage page(int(m_fields.size()));
        fetch(start, kFindRun, page);
        for (int r = 0; r < page.rowCount(); ++r)
            if (match(page, r)) return start + r;
        if (page.rowCount() < kFindRun) return -1;
    }
}

int SqlRowSource::positionOfKey(int keyColumn, const QVariant& key) {
    if (!key.isValid() || key.isNull()) return -1;
    const auto holdsKey = [&](const RowPage& page, int r) { return SqlValue::compareValues(page.value(r, keyColumn), key) == 0; };
    const QString keyName = columnSql(keyColumn);
    const bool fallback = m_filter && !m_filterSql;
    // The fast path counts the rows whose key sorts before the given one. It is taken only when
    // rows are in key order and this is the key column, the name is usable, the filter is in SQL
    // and there are no appended rows.
    if (m_options.keyOrdered && keyColumn == m_options.keyColumn && !keyName.isEmpty() && !fallback && m_appended.empty()) {
        // In key order the rows before it are counted by the database, through the key's index.
        const QString before = (m_fields[keyColumn].type == FieldType::String ? keyName + QStringLiteral(" COLLATE FRENCH_NOCASE") : keyName) +
                               QStringLiteral(" < :__k");
        const QString where = conditions(true);
        // An empty set of conditions starts a WHERE; otherwise the key test is joined with AND.
        sqlite3_stmt* stmt = prepare(QStringLiteral("SELECT COUNT(*) FROM (\n%1\n)%2%3").arg(m_sql, where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND "), before), true);
        bindExact(stmt, sqlite3_bind_parameter_index(stmt, ":__k"), key);
        const int rc = sqlite3_step(stmt);
        const int position = rc == SQLITE_ROW ? int(sqlite3_column_int64(stmt, 0)) : -1;
        const QString why = SqliteError::message(db());
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) throw AppError(why);
        // Keys equal in the program's order (letter case aside) sort together.
        RowPage page(int(m_fields.size()));
        fetch(position, 16, page);
        for (int r = 0; r < page.rowCount(); ++r) {
            if (holdsKey(page, r)) return position + r;
            if (SqlValue::compareValues(page.value(r, keyColumn), key) != 0) break;
        }
        return -1;
    }
    // An ambiguous column name or a fallback filter leaves only a page-by-page search.
    if (keyName.isEmpty() || fallback) return find(0, holdsKey);
    // Otherwise the key column alone is read, in the rows' order, up to the row.
    sqlite3_stmt* stmt = prepare(QStringLiteral("SELECT %1 FROM (\n%2\n)%3").arg(keyName, m_sql, conditions(true)), true);
    RowPage one(1);
    int rc, position = 0, found = -1;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        one.clear();
        one.appendRow(stmt);
        if (SqlValue::compareValues(one.value(0, 0), key) == 0) { found = position; break; }
        ++position;
    }
    const QString why = rc == SQLITE_ROW || rc == SQLITE_DONE ? QString() : SqliteError::message(db());
    sqlite3_finalize(stmt);
    if (!why.isEmpty()) throw AppError(why);
    if (found >= 0) return found;
    // Rows inserted through the dataset follow the others.
    const std::vector<const Row*> appended = visibleAppended();
    for (size_t k = 0; k < appended.size(); ++k)
        if (SqlValue::compareValues((*appended[k])[size_t(keyColumn)], key) == 0) return position + int(k);
    return -1;
}

bool SqlRowSource::appendInserted(const Row& row) {
    // Appending needs the option, a key column and a name that SQL can use for the NOT IN
    // condition.
    if (!m_options.appendsAtEnd || m_options.keyColumn < 0 || columnSql(m_options.keyColumn).isEmpty()) return false;
    // From now on the source leaves the row out, so a count read before still holds (one
    // under way apart may have counted it).
    release();
    ++m_epoch;
    m_appended.push_back(row);
    return true;
}

bool SqlRowSource::replaceAppended(int keyColumn, const QVariant& key, const Row* row) {
    for (size_t i = 0; i < m_appended.size(); ++i) {
        if (SqlValue::compareValues(m_appended[i][size_t(keyColumn)], key) != 0) continue;
        if (row) {
            // A replacement changes no query, so cursors and counts stay.
            m_appended[i] = *row;
        } else {
            // Gone from the database as from the list: the source's count still holds.
            release();
            ++m_epoch;
            m_appended.erase(m_appended.begin() + qsizetype(i));
        }
        return true;
    }
    return false;
}
