#pragma once
#include "core/DatabaseHolder.h"
#include "data/Connection.h"
#include "data/QueryDataset.h"
#include "data/TableDataset.h"
#include <QList>
#include <QObject>

// The data module: the one connection to TOLVE.mdb and every shared dataset,
// in declaration order (the order in which they are opened and closed).
class TDataModule1 : public QObject, public DatabaseHolder {
    Q_OBJECT
public:
    // Creates the datasets and runs DataModuleCreate (opens the database beside the executable).
    explicit TDataModule1(QObject* parent = nullptr);
    ~TDataModule1() override;

    void DataModuleCreate();
    void ActivateAllTables();
    void CloseAllData();

    Connection FDConnection1;

    TableDataset* FDTableSALARIES;
    TableDataset* FDTableABSSENCE;
    QueryDataset* FDQueryAbsence;
    QueryDataset* FDQueryPCPAIE;
    QueryDataset* FDQuery1;
    QueryDataset* FDQuery_ETAT_MONSIEUL;
    QueryDataset* FDQueryQ_Global_Absences;
    TableDataset* FDTableMISSION;
    TableDataset* FDTable_TypesContrats;
    QueryDataset* FDTQuerySALARIES;
    QueryDataset* FDQueryCF;
    QueryDataset* FDQueryFON;
    QueryDataset* FDQueryMISSION;
    QueryDataset* FDQueryNatureAbsPourExportpcpaie;
    TableDataset* FDTablenatureabsence;
    TableDataset* FDTableconfig;

    // Backup and restore close and reopen the data through these.
    bool isConnected() const override { return FDConnection1.isOpen(); }
    void closeAllData() override { CloseAllData(); }
    bool activateAllData() override;

    // Every dataset in declaration order.
    const QList<Dataset*>& components() const { return m_components; }

private:
    TableDataset* table(const QString& name, const QString& tableName);
    QueryDataset* query(const QString& name, const QString& sql);
    QList<Dataset*> m_components;
};

// The application's one data module (null until created, and again once destroyed).
extern TDataModule1* DataModule1;
