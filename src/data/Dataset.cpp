#include "data/Dataset.h"
#include "data/AppError.h"
#include "data/SqlValue.h"
#include <algorithm>

namespace {
const QVariant& nullValue() {
    static const QVariant v;
    return v;
}
}

Dataset::Dataset(Connection* connection, const QString& name, QObject* parent) : QObject(parent), m_conn(connection) {
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::open() {
    if (active()) return;
    QList<FieldDef> fields;
    std::vector<Row> rows;
    loadRows(fields, rows);   // throws: the dataset stays closed
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    m_state = State::Browse;
    if (m_filtered) {
        try {
            m_filterExpr = FilterExpression::parse(m_filterText, [this](const QString& n) { return fieldIndex(n); });
        } catch (...) {
            m_filtered = false;   // an unreadable filter never hides every row
            m_filterExpr = FilterExpression();
            rebuildVisible();
            setCurrent(m_visible.empty() ? -1 : 0);
            notifyLayout();
            throw;
        }
    }
    rebuildVisible();
    setCurrent(m_visible.empty() ? -1 : 0);
    notifyLayout();
}

void Dataset::close() {
    if (!active()) return;
    m_state = State::Inactive;
    m_buffer.clear();
    m_rows.clear();
    m_visible.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    notifyLayout();
    if (!controlsDisabled()) Q_EMIT currentRowChanged(-1);
}

void Dataset::refresh() {
    if (!active()) { open(); return; }
    if (m_state != State::Browse) cancel();
    // Remember the current row by its key (or position) and come back to it.
    int keyCol = -1;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].isKey) keyCol = i;
    QVariant key = keyCol >= 0 && m_cur >= 0 ? m_rows[size_t(currentRowIndex())][size_t(keyCol)] : QVariant();
    int oldPos = m_cur;
    QList<FieldDef> fields;
    std::vector<Row> rows;
    loadRows(fields, rows);
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    rebuildVisible();
    int pos = m_visible.empty() ? -1 : std::min(std::max(oldPos, 0), int(m_visible.size()) - 1);
    if (keyCol >= 0 && key.isValid()) {
        for (size_t i = 0; i < m_visible.size(); ++i)
            if (SqlValue::compareValues(m_rows[size_t(m_visible[i])][size_t(keyCol)], key) == 0) { pos = int(i); break; }
    }
    setCurrent(pos);
    notifyLayout();
}

void Dataset::rebuildVisible() {
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    const bool apply = m_filtered && !m_filterExpr.isEmpty();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (apply) {
            const Row& r = m_rows[i];
            if (!m_filterExpr.matches([&r](int c) -> const QVariant& { return r[size_t(c)]; })) continue;
        }
        m_visible.push_back(int(i));
    }
}

void Dataset::setCurrent(int visibleIndex) {
    m_cur = m_visible.empty() ? -1 : std::clamp(visibleIndex, 0, int(m_visible.size()) - 1);
    m_eof = m_bof = m_visible.empty();
    if (!controlsDisabled()) Q_EMIT currentRowChanged(m_cur);
}

int Dataset::visibleIndexOfRow(int rowIndex) const {
    auto it = std::find(m_visible.begin(), m_visible.end(), rowIndex);
    return it == m_visible.end() ? -1 : int(it - m_visible.begin());
}

void Dataset::first() {
    if (!active()) return;
    if (m_state != State::Browse) post();
    setCurrent(0);
}

void Dataset::last() {
    if (!active()) return;
    if (m_state != State::Browse) post();
    setCurrent(int(m_visible.size()) - 1);
}

void Dataset::next() {
    if (!active()) return;
    if (m_state != State::Browse) post();
    if (m_cur + 1 < int(m_visible.size())) {
        setCurrent(m_cur + 1);
    } else {
        m_eof = true;
    }
    m_bof = false;
}

void Dataset::prior() {
    if (!active()) return;
    if (m_state != State::Browse) post();
    if (m_cur > 0) {
        setCurrent(m_cur - 1);
    } else {
        m_bof = true;
    }
    m_eof = false;
}

void Dataset::setRecNo(int recNo) {
    if (!active() || m_visible.empty()) return;
    if (m_state != State::Browse) post();
    setCurrent(recNo - 1);
}

bool Dataset::locate(const QString& fieldNames, const QVariant& values, int options) {
    if (!active()) return false;
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList wanted = names.size() == 1 ? QVariantList{values} : values.toList();
    if (wanted.size() != names.size()) throw AppError(QStringLiteral("Locate : nombre de valeurs incorrect"));
    std::vector<int> cols;
    for (const QString& n : names) {
        int c = fieldIndex(n.trimmed());
        if (c < 0) throw AppError(QStringLiteral("Champ inconnu : %1").arg(n.trimmed()));
        cols.push_back(c);
    }
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto equal = [&](const QVariant& have, const QVariant& want) {
        const bool hn = have.isNull() || !have.isValid(), wn = want.isNull() || !want.isValid();
        if (hn || wn) return hn && wn;
        if (SqlValue::isNumeric(have) && (SqlValue::isNumeric(want) || !(options & PartialKey))) {
            bool ok = false;
            double w = want.toDouble(&ok);
            return ok && have.toDouble() == w;
        }
        const QString h = have.toString(), w = want.toString();
        return (options & PartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
    };
    if (m_state != State::Browse) post();
    for (size_t i = 0; i < m_visible.size(); ++i) {
        const Row& r = m_rows[size_t(m_visible[i])];
        bool all = true;
        for (size_t k = 0; k < cols.size() && all; ++k) all = equal(r[size_t(cols[k])], wanted[qsizetype(k)]);
        if (all) {
            setCurrent(int(i));
            return true;
        }
    }
    return false;
}

int Dataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Dataset::fieldByName(const QString& name) {
    int i = fieldIndex(name);
    if (i < 0) throw AppError(QStringLiteral("%1 : champ '%2' introuvable").arg(this->name(), name));
    return Field(this, i);
}

const QVariant& Dataset::currentValue(int column) const {
    if (m_cur < 0 || column < 0 || column >= m_fields.size()) return nullValue();
    return m_rows[size_t(currentRowIndex())][size_t(column)];
}

const QVariant& Dataset::fieldValue(int column) const {
    if (m_state == State::Edit || m_state == State::Insert) return m_buffer[size_t(column)];
    return currentValue(column);
}

void Dataset::setFieldValue(int column, const QVariant& v) {
    if (m_state != State::Edit && m_state != State::Insert)
        throw AppError(QStringLiteral("%1 : l'ensemble de données n'est pas en mode édition ou insertion").arg(name()));
    const FieldDef& f = m_fields[column];
    m_buffer[size_t(column)] = toStoredValue(f.type, f.name, v);
}

void Dataset::edit() {
    if (!active()) throw AppError(QStringLiteral("%1 : l'ensemble de données est fermé").arg(name()));
    if (m_state == State::Edit || m_state == State::Insert) return;
    if (!canModify()) throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name()));
    if (m_cur < 0) throw AppError(QStringLiteral("%1 : aucun enregistrement courant").arg(name()));
    m_buffer = m_rows[size_t(currentRowIndex())];
    m_state = State::Edit;
}

void Dataset::append() {
    if (!active()) throw AppError(QStringLiteral("%1 : l'ensemble de données est fermé").arg(name()));
    if (m_state == State::Edit || m_state == State::Insert) post();
    if (!canModify()) throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name()));
    m_buffer.assign(size_t(m_fields.size()), QVariant());
    m_state = State::Insert;
}

void Dataset::post() {
    if (m_state == State::Insert) {
        Row stored = insertRow(m_buffer);   // throws: state and buffer stay for the caller to cancel
        size_t pos = insertPosition(stored);
        m_rows.insert(m_rows.begin() + qsizetype(pos), std::move(stored));
        m_state = State::Browse;
        m_buffer.clear();
        rebuildVisible();
        int vis = visibleIndexOfRow(int(pos));
        notifyLayout();
        setCurrent(vis >= 0 ? vis : m_cur);
    } else if (m_state == State::Edit) {
        const int idx = currentRowIndex();
        Row stored = updateRow(m_rows[size_t(idx)], m_buffer);
        m_rows[size_t(idx)] = std::move(stored);
        m_state = State::Browse;
        m_buffer.clear();
        // The row may leave or enter the filter.
        if (m_filtered && !m_filterExpr.isEmpty()) {
            rebuildVisible();
            int vis = visibleIndexOfRow(idx);
            notifyLayout();
            setCurrent(vis >= 0 ? vis : m_cur);
        } else {
            notifyRow(m_cur);
        }
    }
}

void Dataset::cancel() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    m_state = State::Browse;
    m_buffer.clear();
    if (m_cur >= 0) notifyRow(m_cur);
}

void Dataset::deleteRecord() {
    if (!active()) throw AppError(QStringLiteral("%1 : l'ensemble de données est fermé").arg(name()));
    if (m_state == State::Insert) { cancel(); return; }
    if (m_state == State::Edit) cancel();
    if (m_cur < 0) throw AppError(QStringLiteral("%1 : aucun enregistrement à supprimer").arg(name()));
    if (!canModify()) throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name()));
    const int idx = currentRowIndex();
    deleteRow(m_rows[size_t(idx)]);
    m_rows.erase(m_rows.begin() + idx);
    const int pos = m_cur;
    rebuildVisible();
    notifyLayout();
    setCurrent(pos);
}

void Dataset::setFilter(const QString& text) {
    if (m_filterText == text && (!m_filtered || !m_filterExpr.isEmpty() || text.trimmed().isEmpty())) return;
    if (m_filtered && active()) {
        FilterExpression e = FilterExpression::parse(text, [this](const QString& n) { return fieldIndex(n); });
        m_filterText = text;
        m_filterExpr = std::move(e);
        rebuildVisible();
        notifyLayout();
        setCurrent(0);
    } else {
        m_filterText = text;
        m_filterExpr = FilterExpression();
    }
}

void Dataset::setFiltered(bool on) {
    if (on == m_filtered) return;
    if (on && active()) {
        m_filterExpr = FilterExpression::parse(m_filterText, [this](const QString& n) { return fieldIndex(n); });
    }
    m_filtered = on;
    if (!on) m_filterExpr = FilterExpression();
    if (!active()) return;
    if (m_state != State::Browse) post();
    const int keepRow = currentRowIndex();
    rebuildVisible();
    notifyLayout();
    int vis = keepRow >= 0 ? visibleIndexOfRow(keepRow) : -1;
    setCurrent(vis >= 0 ? vis : 0);
}

void Dataset::enableControls() {
    if (m_disabled > 0 && --m_disabled == 0) {
        if (m_pendingLayout) {
            m_pendingLayout = false;
            Q_EMIT layoutReset();
        }
        Q_EMIT currentRowChanged(m_cur);
    }
}

void Dataset::notifyLayout() {
    if (controlsDisabled()) m_pendingLayout = true;
    else Q_EMIT layoutReset();
}

void Dataset::notifyRow(int row) {
    if (controlsDisabled()) m_pendingLayout = true;
    else Q_EMIT rowUpdated(row);
}

const QVariant& Dataset::visibleValue(int row, int column) const {
    if (row < 0 || row >= int(m_visible.size()) || column < 0 || column >= m_fields.size()) return nullValue();
    if (row == m_cur && (m_state == State::Edit)) return m_buffer[size_t(column)];
    return m_rows[size_t(m_visible[size_t(row)])][size_t(column)];
}

Row Dataset::insertRow(const Row&) { throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name())); }
Row Dataset::updateRow(const Row&, const Row&) { throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name())); }
void Dataset::deleteRow(const Row&) { throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name())); }
size_t Dataset::insertPosition(const Row&) const { return m_rows.size(); }
