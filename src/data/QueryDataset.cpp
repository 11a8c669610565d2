/*
 * Runs an SQL text with named ":Name" parameters, or a loader set in code, as the rows of a
 * Dataset. Every change of text goes through a Text value: textFor builds one from a text and
 * given values without touching the query, and take commits it, so a failed open can put the
 * previous Text back. reloadInBackground prepares the source on this thread and has
 * BackgroundReading read its first rows; reloadArrived commits the result only while its
 * ReloadTask is still the one held in m_reload. sourceFor turns a Text into a RowSource, which is
 * writable when the text reads one table.
 */
#include "data/QueryDataset.h"
#include "data/AppError.h"
#include "data/BackgroundReading.h"
#include "data/Connection.h"
#include "data/DeferredRowSource.h"
#include "data/MemoryRowSource.h"
#include "data/SqlQuery.h"
#include "data/Engine.h"
#include <QRegularExpression>

namespace {
// The values of the names still there, keyed as now named; null for a new name.
QVariantMap keptValues(const QStringList& names, const QVariantMap& values) {
    // Example: names ["Nom", "Ville"] and values {"nom": "X", "Age": 3} give {"Nom": "X", "Ville":
    // null}; "Age" is dropped because the text no longer names it.
    QVariantMap kept;
    for (const QString& n : names) {
        // The match ignores case; when two stored keys differ only by case, the later one in the
        // map's order wins.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(n, Qt::CaseInsensitive) == 0) kept.insert(n, it.value());
        if (!kept.contains(n)) kept.insert(n, QVariant());
    }
    return kept;
}
} // namespace

QueryDataset::QueryDataset(Connection* c, const QString& name, const QString& sql, QObject* parent)
    : Dataset(c, name, parent) {
    setSql(sql);
}

QStringList QueryDataset::scanParams(const QString& sql) {
    // :Name outside quoted texts and bracketed names.
    QStringList names;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A quoted text runs to the next copy of its own quote character; an unterminated one
        // takes the rest of the text, so no parameter after it is found.
        if (c == u'\'' || c == u'"') {
            for (++i; i < n && sql[i] != c; ++i) {}
        } else if (c == u'[') {
            for (++i; i < n && sql[i] != u']'; ++i) {}
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A "--" comment runs to the end of its line; the loop's increment then steps past the
            // newline.
            for (; i < n && sql[i] != u'\n'; ++i) {}
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_')) ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            bool seen = false;
            // Case is ignored when checking for repeats: ":id ... :ID" yields only "id", the
            // spelling seen first.
            for (const QString& s : names) seen = seen || s.compare(name, Qt::CaseInsensitive) == 0;
            if (!seen) names << name;
            i = j - 1;
        }
    }
    return names;
}

QueryDataset::~QueryDataset() { cancelReload(); }

void QueryDataset::setSql(const QString& sql) {
    // Any background read is cancelled first, so its result can never replace the rows of the new
    // text.
    cancelReload();
    close();
    assignSql(sql);
}

void QueryDataset::reload(const QString& sql, const QVariantMap& params) {
    cancelReload();
    // A closed query has no rows to keep. The text is set, each given value is applied (setParam
    // throws AppError for an unknown name), and the query is opened normally.
    if (!active()) {
        setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it) setParam(it.key(), it.value());
        open();
        return;
    }
    // The current Text is saved before take. If openSource, which reads currentText(), fails, the
    // previous text, parameters and store come back. If textFor throws, nothing has been changed
    // yet.
    Text old = currentText();
    try {
        take(textFor(sql, params));
        replaceSource(openSource());
    } catch (...) {
        take(std::move(old));
        throw;
    }
}

// m_reload and both callbacks given to BackgroundReading share it, so it lives as long as the
// longest of them.
struct QueryDataset::ReloadTask {
    Text text;
    std::unique_ptr<RowSource> source;
    ReadingCancel cancel;
};

void QueryDataset::cancelReload() {
    if (!m_reload) return;
    // Cancelling lets the reading stop early; dropping m_reload makes reloadArrived ignore
    // whatever that reading still reports.
    m_reload->cancel.cancel();
    m_reload.reset();
}

void QueryDataset::reloadInBackground(const QString& sql, const QVariantMap& params) {
    cancelReload();
    try {
        // These cases are read at once through reload and still emit reloaded(), so callers handle
        // the same signal either way.
        if (!active() || filtered() || m_loader || !m_conn || m_conn->isInTransaction()) {
            reload(sql, params);
            Q_EMIT reloaded();
            return;
        }
        auto task = std::make_shared<ReloadTask>();
        task->text = textFor(sql, params);
        // Made here: its columns are asked of the connection; only its reading goes apart.
        task->source = sourceFor(task->text);
        // It is stored before the reading starts; reloadArrived recognises its own task by this
        // pointer.
        m_reload = task;
        BackgroundReading::start(
            this, [task] { task->source->readFirstRows(task->cancel); },
            [this, task](const QString& failure, bool cancelled) { reloadArrived(task, failure, cancelled); });
    } catch (const AppError& e) {
        Q_EMIT reloadFailed(e.text());
    }
}

void QueryDataset::reloadArrived(const std::shared_ptr<ReloadTask>& task, const QString& failure, bool cancelled) {
    if (m_reload != task) return;   // superseded: its rows go with it
    m_reload.reset();
    // A cancelled task, or a query closed while the task read, is dropped without a signal.
    if (cancelled || !active()) return;
    if (!failure.isEmpty()) {
        Q_EMIT reloadFailed(failure);
        return;
    }
    // The task's text and source move in only here, after the identity check, so a superseded read
    // never reaches the dataset.
    take(std::move(task->text));
    adoptReadSource(std::move(task->source));
    Q_EMIT reloaded();
}

QueryDataset::Text QueryDataset::textFor(const QString& sql, const QVariantMap& params) const {
    Text t;
    t.sql = sql;
    t.names = scanParams(sql);
    t.params = keptValues(t.names, m_params);
    // Given values match the text's names without regard to case and are stored under the text's
    // spelling: text ":Nom" with given {"nom": "X"} gives params {"Nom": "X"}.
    for (auto given = params.begin(); given != params.end(); ++given) {
        bool named = false;
        for (auto it = t.params.begin(); it != t.params.end() && !named; ++it) {
            if (it.key().compare(given.key(), Qt::CaseInsensitive) != 0) continue;
            it.value() = given.value();
            named = true;
        }
        if (!named) throw AppError(QStringLiteral("%1 : paramètre '%2' introuvable").arg(name(), given.key()));
    }
    // A text counts as one table's only in this form: "SELECT * FROM" and a name, which may be
    // bracketed, then nothing else, a WHERE clause or an ORDER clause, and an optional semicolon.
    // A JOIN or a column list does not match. Example: "select * from [Clients] order by Nom"
    // captures "Clients".
    static const QRegularExpression single(
        QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?(\\s+(WHERE|ORDER)\\b.*)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = single.match(sql);
    // A match gives the Text a TableStore for that table, which makes canModify() true once the
    // Text is taken.
    if (m.hasMatch()) t.store.emplace(m_conn, m.captured(1));
    return t;
}

void QueryDataset::keepParams(const QStringList& names) {
    m_paramNames = names;
    m_params = keptValues(names, m_params);
}

void QueryDataset::take(Text text) {
    m_sql = std::move(text.sql);
    m_paramNames = std::move(text.names);
    m_params = std::move(text.params);
    // The store moves with the text, so writability follows the text being shown.
    m_store = std::move(text.store);
}

void QueryDataset::assignSql(const QString& sql) { take(textFor(sql, {})); }

// Only names already in m_params are accepted; a new key is never added, so an unknown name
// throws.
void QueryDataset::setParam(const QString& name, const QVariant& value) {
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    throw AppError(QStringLiteral("%1 : paramètre '%2' introuvable").arg(this->name(), name));
}

// An unknown name and a parameter with no value both give a null QVariant.
QVariant QueryDataset::param(const QString& name) const {
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

void QueryDataset::setDeferredLoader(Loader loader, QList<FieldDef> fields, ParamsCheck check) {
    SourceLoader held;
    // An empty loader leaves held empty, which clears m_loader; isDefined() then depends on the
    // SQL text alone.
    if (loader)
        held = [loader = std::move(loader)](Connection& c, const QVariantMap& params) -> std::unique_ptr<RowSource> {
            ResultSet r = loader(c, params);
            // The ResultSet is wrapped as an in-memory source, so both kinds of loader reach
            // sourceFor as a SourceLoader.
            return std::make_unique<MemoryRowSource>(std::move(r.fields), r.rows);
        };
    setDeferredSourceLoader(std::move(held), std::move(fields), std::move(check));
}

std::unique_ptr<RowSource> QueryDataset::openSource() { return sourceFor(currentText()); }

std::unique_ptr<RowSource> QueryDataset::sourceFor(const Text& text) {
    if (!m_conn) throw AppError(QStringLiteral("%1 : aucune connexion").arg(name()));
    if (m_loader) {
        // The lambda keeps its own copies of the loader, the connection pointer and the parameter
        // values.
        auto compute = [loader = m_loader, conn = m_conn, params = text.params]() { return loader(*conn, params); };
        // With declared fields, the loader is deferred: only the parameter check runs now, and
        // DeferredRowSource calls compute later. Without declared fields, the loader runs at once.
        if (!m_loaderFields.isEmpty()) {
            if (m_paramsCheck) m_paramsCheck(text.params);
            return std::make_unique<DeferredRowSource>(m_loaderFields, compute);
        }
        return compute();
    }
    if (text.sql.trimmed().isEmpty()) throw AppError(QStringLiteral("%1 : texte de requête vide").arg(name()));
    // Preparing the text gives its columns without reading a row.
    SqlQuery q(*m_conn, text.sql);
    q.bindAll(text.params);
    const int n = q.columnCount();
    QList<FieldDef> fields;
    // Columns the table store describes replace the prepared ones. They are matched by name
    // without regard to case, and the whole FieldDef is replaced, key flag included.
    QList<FieldDef> declared = text.store ? text.store->describe() : QList<FieldDef>();
    RowSourceOptions options;
    for (int i = 0; i < n; ++i) {
        FieldDef f{q.columnName(i), fieldTypeFromDeclared(q.declaredType(i), false), false};
        for (const FieldDef& d : declared)
            if (d.name.compare(f.name, Qt::CaseInsensitive) == 0) f = d;
        // setKeyField applies only to texts without a store; for one table's text, the store's
        // description decides the key.
        if (!text.store && !m_keyField.isEmpty() && f.name.compare(m_keyField, Qt::CaseInsensitive) == 0) f.isKey = true;
        // When several columns are keys, the last one's index is kept.
        if (f.isKey) options.keyColumn = i;
        fields.push_back(f);
    }
    options.appendsAtEnd = text.store.has_value();
    return m_conn->requireEngine().rowSource(*m_conn, text.sql, text.params, fields, options);
}
