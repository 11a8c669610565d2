/*
 * Presents a Dataset as a flat Qt table model whose columns name fields and titles, and whose row
 * count grows as rows are learnt. reset() shows the rows rowsForView() gives; fetchMore() extends
 * them a run at a time while the count is unknown; and the queued counted() signal or countAll()
 * grows them to the full count. Read errors from the dataset become a single readFailed() until
 * the next reset.
 */
#include "data/DatasetModel.h"
#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/Regional.h"
#include "data/SqlValue.h"
#include <algorithm>
#include <charconv>

DatasetModel::DatasetModel(Dataset* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds) {
    connect(ds, &Dataset::layoutReset, this, &DatasetModel::reset);
    connect(ds, &Dataset::rowUpdated, this, [this](int row) {
        // Only rows already shown are repainted; a row beyond m_shown is not in the model yet.
        if (row >= 0 && row < rowCount()) Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // The dataset's count changed without a new layout (rows written through it).
    connect(ds, &Dataset::currentRowChanged, this, [this](int row) {
        // A current row past the shown ones means rows were written through the dataset; a full
        // reset takes the new count.
        if (row >= m_shown) reset();
    });
    // After the paint or the reading that learnt it, never in the middle of it.
    connect(ds, &Dataset::counted, this, [this] {
        // Queued because counted() can be emitted from a read inside data(); by then the dataset
        // may be closed or reading anew, hence the checks.
        if (m_ds && m_ds->active() && m_ds->countIsKnown()) grow(m_ds->recordCount());
    }, Qt::QueuedConnection);
}

namespace {
// Rows a view scrolled to the end of those it shows reads on, before the count is known.
constexpr int kMoreRows = 4096;
} // namespace

void DatasetModel::grow(int rows) {
    // Rows are only ever added here; fewer rows go through reset().
    if (!m_ds || !m_ds->active() || rows <= m_shown) return;
    beginInsertRows(QModelIndex(), m_shown, rows - 1);
    m_shown = rows;
    endInsertRows();
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_ds && m_ds->active() && !m_ds->countIsKnown();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    try {
        // A run at a time from the end of what is shown: a short one tells the count.
        int rows = m_shown;
        // E.g. 256 rows shown, count unknown: positions 256, 512 and on, up to 4096 rows further,
        // are tried, each reading a run; a short run sets the count and ends the loop.
        for (int p = m_shown; p < m_shown + kMoreRows && !m_ds->countIsKnown() && m_ds->rowExists(p); p += Dataset::kRunRows)
            rows = p + Dataset::kRunRows;
        grow(m_ds->countIsKnown() ? m_ds->recordCount() : rows);
    } catch (const AppError& e) {
        failed(e.text());
    }
}

void DatasetModel::countAll() {
    if (!m_ds || !m_ds->active() || m_ds->countIsKnown()) return;
    try {
        grow(m_ds->recordCount());
    } catch (const AppError& e) {
        failed(e.text());
    }
}

void DatasetModel::failed(const QString& reason) const {
    // Only the first failure since the last reset is reported, so a failing read does not signal
    // once per cell.
    if (m_failed) return;
    m_failed = true;
    Q_EMIT readFailed(reason);
}

void DatasetModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    m_columns = columns;
    endResetModel();
    reset();
}

void DatasetModel::reset() {
    beginResetModel();
    m_fieldIndex.clear();
    // A column naming a field the dataset lacks maps to -1 and shows blank cells.
    for (const Column& c : m_columns) m_fieldIndex << (m_ds ? m_ds->fieldIndex(c.field) : -1);
    m_shown = 0;
    try {
        if (m_ds && m_ds->active()) m_shown = m_ds->rowsForView();
        m_failed = false;   // read again: a later failure is news
    } catch (const AppError& e) {
        failed(e.text());
    }
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_ds || !m_ds->active()) return 0;
    return m_shown;
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString DatasetModel::defaultText(const QVariant& v, int fieldType) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (FieldType(fieldType)) {
    case FieldType::DateTime: {
        QDateTime dt = SqlValue::toDateTime(v);
        return dt.isValid() ? Regional::locale().toString(dt.date(), QLocale::ShortFormat) : v.toString();
    }
    // Any nonzero value shows True.
    case FieldType::Boolean: return v.toLongLong() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Single: {
        // A single-precision column shows the digits it really holds: 0.3, not 0.300000011920929.
        // QString::number has no float overload, so the shortest text comes from to_chars.
        char digits[64];
        // The shortest fixed digits that read back as the same float: 0.3f gives "0.3"; the point
        // then becomes the regional separator.
        const auto end = std::to_chars(digits, digits + sizeof digits, float(v.toDouble()), std::chars_format::fixed).ptr;
        return QString::fromLatin1(digits, end - digits).replace(QLatin1Char('.'), Regional::decimalSeparator());
    }
    default: break;
    }
    if (v.typeId() == QMetaType::Double) return SqlValue::shortestNumber(v.toDouble(), Regional::decimalSeparator());
    return v.toString();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_ds || index.column() >= m_fieldIndex.size()) return {};
    const int col = m_fieldIndex[index.column()];
    // Tooltips show the same text as the cell.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (col < 0) return {};
        try {
            const QVariant& v = m_ds->visibleValue(index.row(), col);
            const int type = int(m_ds->fieldDefs()[col].type);
            if (m_columns[index.column()].withTime && FieldType(type) == FieldType::DateTime) {
                const QDateTime dt = SqlValue::toDateTime(v);
                if (dt.isValid()) return Regional::shortDate(dt.date()) + dt.time().toString(QStringLiteral(" HH:mm:ss"));
            }
            return defaultText(v, type);
        } catch (const AppError& e) {
            failed(e.text());
            return {};
        }
    }
    // Row colouring is left to the callback, by row position only.
    if (role == Qt::BackgroundRole && m_rowBackground) return m_rowBackground(index.row());
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    // Rows are numbered from 1.
    if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}
