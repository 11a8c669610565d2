/*
 * Passes the dataset model's rows and columns through unchanged. For columns that have been given
 * yes/no words, it replaces the display text and the tooltip with the word chosen from the stored
 * value.
 */
#include "widgets/GridDisplayModel.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"

GridDisplayModel::GridDisplayModel(DatasetModel* source, QObject* parent) : QIdentityProxyModel(parent), m_source(source) {
    setSourceModel(source);
}

void GridDisplayModel::setYesNoTexts(const QString& field, const QString& yes, const QString& no) {
    // The key is uppercased here and again at lookup, so field names match whatever their case.
    m_yesNo.insert(field.toUpper(), {yes, no});
    // Every cell is reported changed so that the view redraws with the new words. An empty model
    // has no valid index to report.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant GridDisplayModel::data(const QModelIndex& index, int role) const {
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.isValid() && !m_yesNo.isEmpty()) {
        const QList<DatasetModel::Column>& columns = m_source->columns();
        Dataset* ds = m_source->dataset();
        if (ds && index.column() < columns.size()) {
            const auto words = m_yesNo.constFind(columns[index.column()].field.toUpper());
            const int field = ds->fieldIndex(columns[index.column()].field);
            if (words != m_yesNo.constEnd() && field >= 0) {
                const QVariant& v = ds->visibleValue(index.row(), field);
                if (!v.isValid() || v.isNull()) return QString();
                // Any nonzero value reads as yes: 1 or -1 gives the first word and 0 gives the
                // second.
                return v.toLongLong() ? words->first : words->second;
            }
        }
    }
    return QIdentityProxyModel::data(index, role);
}
