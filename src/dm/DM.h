#pragma once
#include "data/DatabaseHolder.h"
#include "data/BackupBackend.h"
#include "data/Connection.h"
#include "data/QueryDataset.h"
#include "data/TableDataset.h"
#include "report/DatasetReportSource.h"
#include "report/ReportSources.h"
#include "report/ReportTemplate.h"
#include <QList>
#include <QObject>
#include <memory>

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

    // Report data links: the datasets under the names report templates use. They
    // never close their dataset.
    std::unique_ptr<DatasetReportSource> frxDBDataset_ETAT_MONSIEUL;
    std::unique_ptr<DatasetReportSource> frxDBDatasetCF;
    std::unique_ptr<DatasetReportSource> frxDBDatasetQ_Global_Absences;
    std::unique_ptr<DatasetReportSource> frxDBDatasetMISSION;
    // The printed monthly statement; the statement dialog adjusts it for each month.
    ReportTemplate frxReport_etat_monseuel;
    // The printed mission order: the file installed beside the program, else the built-in one.
    ReportTemplate frxReportMISSION;
    QString frxReportMISSIONProblem;   // why the installed file was not used; said at start on the error output

    // Every report data link: a template finds its sources among them by name.
    ReportSources reportSources() const;

    // Every dataset in declaration order.
    const QList<Dataset*>& components() const { return m_components; }
    // How the database is backed up and restored, chosen once with the database.
    BackupBackend& backupBackend();

private:
    // Opens the database, asking for the password when a server wants one libpq could not
    // find; throws AppError when it cannot be opened or the clerk gives up.
    void openAskingPassword();
    TableDataset* table(const QString& name, const QString& tableName);
    QueryDataset* query(const QString& name, const QString& sql);
    QList<Dataset*> m_components;
    std::unique_ptr<BackupBackend> m_backup;
};

// The application's one data module (null until created, and again once destroyed).
extern TDataModule1* DataModule1;
