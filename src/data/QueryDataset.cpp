#include "data/QueryDataset.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DeferredRowSource.h"
#include "data/MemoryRowSource.h"
#include "data/SqlQuery.h"
#include "data/Engine.h"
#include <QRegularExpression>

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
        if (c == u'\'' || c == u'"') {
            for (++i; i < n && sql[i] != c; ++i) {}
        } else if (c == u'[') {
            for (++i; i < n && sql[i] != u']'; ++i) {}
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            for (; i < n && sql[i] != u'\n'; ++i) {}
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_')) ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            bool seen = false;
            for (const QString& s : names) seen = seen || s.compare(name, Qt::CaseInsensitive) == 0;
            if (!seen) names << name;
            i = j - 1;
        }
    }
    return names;
}

void QueryDataset::setSql(const QString& sql) {
    close();
    assignSql(sql);
}

void QueryDataset::reload(const QString& sql, const QVariantMap& params) {
    if (!active()) {
        setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it) setParam(it.key(), it.value());
        open();
        return;
    }
    const QString oldSql = m_sql;
    const QStringList oldNames = m_paramNames;
    const QVariantMap oldParams = m_params;
    const std::optional<TableStore> oldStore = m_store;
    try {
        assignSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it) setParam(it.key(), it.value());
        replaceSource(openSource());
    } catch (...) {
        m_sql = oldSql;
        m_paramNames = oldNames;
        m_params = oldParams;
        m_store = oldStore;
        throw;
    }
}

void QueryDataset::assignSql(const QString& sql) {
    m_sql = sql;
    keepParams(scanParams(sql));
    static const QRegularExpression single(
        QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?(\\s+(WHERE|ORDER)\\b.*)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = single.match(sql);
    if (m.hasMatch()) m_store.emplace(m_conn, m.captured(1));
    else m_store.reset();
}

void QueryDataset::keepParams(const QStringList& names) {
    m_paramNames = names;
    QVariantMap kept;
    for (const QString& n : m_paramNames) {
        for (auto it = m_params.begin(); it != m_params.end(); ++it)
            if (it.key().compare(n, Qt::CaseInsensitive) == 0) kept.insert(n, it.value());
        if (!kept.contains(n)) kept.insert(n, QVariant());
    }
    m_params = kept;
}

void QueryDataset::setParam(const QString& name, const QVariant& value) {
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    throw AppError(QStringLiteral("%1 : paramètre '%2' introuvable").arg(this->name(), name));
}

QVariant QueryDataset::param(const QString& name) const {
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

void QueryDataset::setDeferredLoader(Loader loader, QList<FieldDef> fields, ParamsCheck check) {
    SourceLoader held;
    if (loader)
        held = [loader = std::move(loader)](Connection& c, const QVariantMap& params) -> std::unique_ptr<RowSource> {
            ResultSet r = loader(c, params);
            return std::make_unique<MemoryRowSource>(std::move(r.fields), r.rows);
        };
    setDeferredSourceLoader(std::move(held), std::move(fields), std::move(check));
}

std::unique_ptr<RowSource> QueryDataset::openSource() {
    if (!m_conn) throw AppError(QStringLiteral("%1 : aucune connexion").arg(name()));
    if (m_loader) {
        auto compute = [loader = m_loader, conn = m_conn, params = m_params]() { return loader(*conn, params); };
        if (!m_loaderFields.isEmpty()) {
            if (m_paramsCheck) m_paramsCheck(m_params);
            return std::make_unique<DeferredRowSource>(m_loaderFields, compute);
        }
        return compute();
    }
    if (m_sql.trimmed().isEmpty()) throw AppError(QStringLiteral("%1 : texte de requête vide").arg(name()));
    // Preparing the text gives its columns without reading a row.
    SqlQuery q(*m_conn, m_sql);
    q.bindAll(m_params);
    const int n = q.columnCount();
    QList<FieldDef> fields;
    QList<FieldDef> declared = m_store ? m_store->describe() : QList<FieldDef>();
    RowSourceOptions options;
    for (int i = 0; i < n; ++i) {
        FieldDef f{q.columnName(i), fieldTypeFromDeclared(q.declaredType(i), false), false};
        for (const FieldDef& d : declared)
            if (d.name.compare(f.name, Qt::CaseInsensitive) == 0) f = d;
        if (!m_store && !m_keyField.isEmpty() && f.name.compare(m_keyField, Qt::CaseInsensitive) == 0) f.isKey = true;
        if (f.isKey) options.keyColumn = i;
        fields.push_back(f);
    }
    options.appendsAtEnd = m_store.has_value();
    return m_conn->requireEngine().rowSource(*m_conn, m_sql, m_params, fields, options);
}
