#pragma once
#include <QHash>
#include <QIdentityProxyModel>
#include <QPair>

class DatasetModel;

// What a grid shows of its dataset model: the same rows and columns, except that a
// yes/no column reads with the words its window's entry list uses ("OUI"/"NON",
// "Oui"/"Non") rather than the model's neutral text.
class GridDisplayModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit GridDisplayModel(DatasetModel* source, QObject* parent = nullptr);

    void setYesNoTexts(const QString& field, const QString& yes, const QString& no);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    DatasetModel* m_source;
    QHash<QString, QPair<QString, QString>> m_yesNo;   // field -> yes, no
};
