#pragma once
#include "data/Dataset.h"
#include "data/TableStore.h"
#include <QVariantMap>
#include <functional>
#include <optional>

struct ResultSet {
    QList<FieldDef> fields;
    std::vector<Row> rows;
};

// An SQL text with named parameters. Parameter values persist between openings
// (the stored defaults are the first ones). "SELECT * FROM <one table> ..." queries
// are writable through the table's key.
class QueryDataset : public Dataset {
    Q_OBJECT
public:
    // Computes the rows in code instead of running an SQL text; receives the current
    // parameter values (named by declareParams when there is no text).
    using Loader = std::function<ResultSet(Connection&, const QVariantMap& params)>;

    QueryDataset(Connection* c, const QString& name, const QString& sql = QString(), QObject* parent = nullptr);

    const QString& sql() const { return m_sql; }
    void setSql(const QString& sql);   // closes the query; keeps values of parameters still named
    // Another text and parameter values, read at once. An open query is not closed first:
    // when the new text cannot be read (the database unreachable), it keeps its text,
    // parameters and the rows it shows, and the AppError is thrown.
    void reload(const QString& sql, const QVariantMap& params);
    // The same read apart from the window's thread (a search typed): what opening it costs
    // (its first rows) is read on another thread through a connection of its own, the rows
    // shown staying until then; the new ones then take their place (layoutReset, then
    // reloaded()). A later reading (this, reload(), setSql()) supersedes one under way,
    // which is cancelled and never shown. A failure leaves the query as it was and is told
    // by reloadFailed(reason). A query closed, filtered, computed in code, or whose
    // connection is inside a transaction (which another connection would not see) is read
    // at once instead, and tells the same.
    void reloadInBackground(const QString& sql, const QVariantMap& params);
    bool reloading() const { return m_reload != nullptr; }
    void cancelReload();
    void setLoader(Loader loader) { setDeferredLoader(std::move(loader), {}, {}); }
    // The loader runs only when a row or the count is first asked for, not on opening;
    // opening checks the parameters (throwing AppError) and gives these fields.
    using ParamsCheck = std::function<void(const QVariantMap& params)>;
    void setDeferredLoader(Loader loader, QList<FieldDef> fields, ParamsCheck check);
    // The same with a loader that gives its rows as a source of its own, read a run at a
    // time like any other (a result too large to be held as rows).
    using SourceLoader = std::function<std::unique_ptr<RowSource>(Connection&, const QVariantMap& params)>;
    void setDeferredSourceLoader(SourceLoader loader, QList<FieldDef> fields, ParamsCheck check) {
        m_loader = std::move(loader);
        m_loaderFields = std::move(fields);
        m_paramsCheck = std::move(check);
    }

    // Parameters named in the SQL text, in order of first appearance.
    QStringList paramNames() const { return m_paramNames; }
    // The parameters of a query computed in code, which no SQL text names.
    void declareParams(const QStringList& names) { keepParams(names); }
    void setParam(const QString& name, const QVariant& value);   // throws AppError for an unknown name
    QVariant param(const QString& name) const;
    const QVariantMap& params() const { return m_params; }

    bool canModify() const override { return m_store.has_value(); }
    ~QueryDataset() override;
    // An SQL text or a loader: something to open.
    bool isDefined() const { return m_loader || !m_sql.trimmed().isEmpty(); }
    // The column that identifies a row of a text that is not one table's (from the next opening).
    void setKeyField(const QString& name) { m_keyField = name; }

Q_SIGNALS:
    void reloaded();
    void reloadFailed(const QString& reason);

protected:
    std::unique_ptr<RowSource> openSource() override;
    Row insertRow(const Row& values) override { return m_store->insert(m_fields, values); }
    Row updateRow(const Row& before, const Row& after) override { return m_store->update(m_fields, before, after); }
    void deleteRow(const Row& row) override { m_store->remove(m_fields, row); }

private:
    static QStringList scanParams(const QString& sql);
    // A text with its parameters, and the store of the one table it reads, if any.
    struct Text {
        QString sql;
        QStringList names;
        QVariantMap params;   // keyed by the name as written in the SQL text
        std::optional<TableStore> store;
    };
    // The text with the values of parameters it still names, then those given (AppError for
    // a name it does not hold).
    Text textFor(const QString& sql, const QVariantMap& params) const;
    Text currentText() const { return {m_sql, m_paramNames, m_params, m_store}; }
    void take(Text text);
    std::unique_ptr<RowSource> sourceFor(const Text& text);
    void assignSql(const QString& sql);
    void keepParams(const QStringList& names);   // values of names still there kept
    struct ReloadTask;
    void reloadArrived(const std::shared_ptr<ReloadTask>& task, const QString& failure, bool cancelled);
    std::shared_ptr<ReloadTask> m_reload;
    QString m_sql;
    QStringList m_paramNames;
    QVariantMap m_params;   // keyed by the name as written in the SQL text
    SourceLoader m_loader;
    QList<FieldDef> m_loaderFields;
    ParamsCheck m_paramsCheck;
    std::optional<TableStore> m_store;
    QString m_keyField;
};
