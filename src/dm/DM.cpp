/*
 * Creates and owns the application's shared datasets over one Connection, publishes itself through
 * the global DataModule1, and opens the database once construction is done. Each dataset is
 * registered in m_components in creation order, which is the order in which ActivateAllTables
 * opens them and CloseAllData closes them. Report sources wrap some of these datasets under the
 * names templates use. DataModuleCreate loads the settings, points the connection at a server or
 * at the local database file, asks for a password when needed, then opens every dataset. Each
 * failure is told to the clerk through Msg, and the module keeps running with what it could open.
 */
#include "dm/DM.h"
#include <cstdio>
#include "data/AppPaths.h"
#include "data/AtomicFile.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseSettings.h"
#include "data/NetworkFolder.h"
#include "import/AccessConversion.h"
#include "import/AccessFile.h"
#include "data/PasswordError.h"
#include "core/FileBackupBackend.h"
#include "monthly/StatementDatasets.h"
#include "monthly/StatementTemplate.h"
#include "missions/MissionPrintSql.h"
#include "missions/MissionTemplate.h"
#include "absences/AbsenceListQuery.h"
#include "services/MessageService.h"
#include <QFileInfo>

TDataModule1* DataModule1 = nullptr;

// Each dataset is parented to the module, so Qt deletes it with the module, and appended to
// m_components so that opening and closing reach it.
TableDataset* TDataModule1::table(const QString& name, const QString& tableName) {
    auto* t = new TableDataset(&FDConnection1, name, tableName, this);
    m_components << t;
    return t;
}

// A query is registered like a table, even one created with empty SQL.
QueryDataset* TDataModule1::query(const QString& name, const QString& sql) {
    auto* q = new QueryDataset(&FDConnection1, name, sql, this);
    m_components << q;
    return q;
}

TDataModule1::TDataModule1(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DataModule1"));
    FDTableSALARIES = table("FDTableSALARIES", "SALARIES");
    FDTableABSSENCE = table("FDTableABSSENCE", "ABSSENCES");
    // This SQL is built without a connection; DataModuleCreate replaces it through
    // AbsenceListQuery::sqlFor once the connection is open.
    FDQueryAbsence = query("FDQueryAbsence", AbsenceListQuery::sql(QString()));
    FDQueryAbsence->setKeyField(QStringLiteral("ID"));
    FDQueryPCPAIE = query("FDQueryPCPAIE", QString());
    FDQuery1 = query("FDQuery1", QStringLiteral("SELECT COUNT(*) AS NB FROM MISSION_ORDERS"));
    // Both statement datasets are computed by MonthlyStatement / NatureTotals when read,
    // not at start: the month opened here is nobody's choice yet.
    FDQuery_ETAT_MONSIEUL = query("FDQuery_ETAT_MONSIEUL", QString());
    FDQueryQ_Global_Absences = query("FDQueryQ_Global_Absences", QString());
    StatementDatasets::setDeferredLoaders(*FDQuery_ETAT_MONSIEUL, *FDQueryQ_Global_Absences);
    FDQuery_ETAT_MONSIEUL->setParam("Month", "1");
    FDQuery_ETAT_MONSIEUL->setParam("Year", "2026");
    FDQuery_ETAT_MONSIEUL->setParam("P_T", "22");
    FDQueryQ_Global_Absences->setParam("Month", "8");
    FDQueryQ_Global_Absences->setParam("Year", "2026");
    FDTableMISSION = table("FDTableMISSION", "MISSION_ORDERS");
    FDTable_TypesContrats = table("FDTable_TypesContrats", "TYPES_CONTRATS");
    FDTQuerySALARIES = query("FDTQuerySALARIES", QStringLiteral("SELECT * FROM SALARIES ORDER BY Val(MATRICULE)"));
    FDQueryCF = query("FDQueryCF", QStringLiteral("SELECT * FROM CENTRE_DE_FRAIS ORDER BY Val(CODE_CF)"));
    FDQueryFON = query("FDQueryFON", QStringLiteral("SELECT * FROM FONCTIONS ORDER BY Val(CODE_FO)"));
    FDQueryMISSION = query("FDQueryMISSION", MissionPrintSql::text());
    FDQueryMISSION->setParam("N_MISSION", "MISSION/2026/4/12/001");
    FDQueryNatureAbsPourExportpcpaie = query("FDQueryNatureAbsPourExportpcpaie",
        QStringLiteral("SELECT DISTINCT RUB_NA COLLATE FRENCH_NOCASE AS RUB_NA FROM NATURE_ABS WHERE RUB_NA IS NOT NULL AND RUB_NA <> '' "
                       "ORDER BY RUB_NA COLLATE FRENCH_NOCASE"));
    FDTablenatureabsence = table("FDTablenatureabsence", "NATURE_ABS");
    FDTableconfig = table("FDTableconfig", "configuration");

    // Each report source is given a dataset and the name templates look it up by. The datasets are
    // children of the QObject base, which destroys them only after these member pointers are gone,
    // so the datasets outlive the sources.
    frxDBDataset_ETAT_MONSIEUL = std::make_unique<DatasetReportSource>(StatementTemplate::kStatementSource, FDQuery_ETAT_MONSIEUL);
    frxDBDatasetCF = std::make_unique<DatasetReportSource>(QStringLiteral("frxDBDatasetCF"), FDQueryCF);
    frxDBDatasetQ_Global_Absences = std::make_unique<DatasetReportSource>(StatementTemplate::kNatureSource, FDQueryQ_Global_Absences);
    frxDBDatasetMISSION = std::make_unique<DatasetReportSource>(QStringLiteral("frxDBDatasetMISSION"), FDQueryMISSION);
    frxReport_etat_monseuel = StatementTemplate::build();
    MissionTemplate::Loaded mission = MissionTemplate::load();
    frxReportMISSION = std::move(mission.reportTemplate);
    // A problem with the installed mission template leaves frxReportMISSIONProblem non-empty and
    // is written to stderr with a "TOLVE:" prefix; the template moved out above is still the one
    // used.
    frxReportMISSIONProblem = mission.problem;
    if (!frxReportMISSIONProblem.isEmpty()) std::fprintf(stderr, "TOLVE: %s\n", qPrintable(frxReportMISSIONProblem));

    // The global is set before DataModuleCreate runs, so anything called while opening already
    // finds the module through DataModule1.
    DataModule1 = this;
    DataModuleCreate();
}

// The pointers stay owned by the module and are valid only while it lives.
ReportSources TDataModule1::reportSources() const {
    return {frxDBDataset_ETAT_MONSIEUL.get(), frxDBDatasetCF.get(), frxDBDatasetQ_Global_Absences.get(), frxDBDatasetMISSION.get()};
}

TDataModule1::~TDataModule1() {
    // Datasets and connection close before the global is cleared. The global is cleared only if it
    // still points here, so destroying another module does not unset the current one.
    CloseAllData();
    if (DataModule1 == this) DataModule1 = nullptr;
}

namespace {
// At start, a TOLVE.mdb that is an Access file: one question, then its conversion.
void offerAccessConversion(const QString& path) {
    if (!Msg::confirm(QStringLiteral("Le fichier %1 est une base de données Access du programme précédent.\n"
                                     "Voulez-vous la convertir au format de ce programme ? La base Access est gardée "
                                     "sous le nom TOLVE.mdb.access ; rien n'est changé si la conversion échoue.").arg(path)))
        return;
    try {
        // The Access file is converted onto the same path. When convert throws AppError, the
        // message says nothing was changed, and opening goes on either way with whatever file is
        // at path.
        Msg::show(AccessConversion::summary(AccessConversion::convert(path, path), path));
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("La conversion de la base Access a échoué, rien n'a été changé : ") + e.text());
    }
}
}

void TDataModule1::DataModuleCreate() {
    DatabaseSettings settings;
    try {
        // A settings failure stops here, before the connection is configured, so no dataset is
        // opened.
        settings = DatabaseSettings::load();
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur de connexion à la base de données : ") + e.text());
        return;
    }
    if (const QString warning = settings.passwordWarningOnce(); !warning.isEmpty()) Msg::show(warning);
    // An open connection is closed first, so a new call reconfigures it from fresh settings.
    if (FDConnection1.isOpen()) FDConnection1.close();
    const QString path = AppPaths::databasePath();
    // In server mode, the local path is neither checked nor given to the connection.
    if (settings.server) {
        FDConnection1.setServer(settings.connection);
    } else {
        FDConnection1.setDatabase(path);
        // QFileInfo::exists follows links to their target.
        if (!QFileInfo::exists(path) || !QFileInfo(path).isFile()) {
            Msg::show(QStringLiteral("Base de données non trouvée : ") + path + QLatin1Char('\n') +
                      QStringLiteral("Veuillez placer le fichier TOLVE.mdb dans le même dossier que l'application."));
            return;
        }
        if (const QString warning = NetworkFolder::warningOnce(path); !warning.isEmpty()) Msg::show(warning);
        // The earlier desktop program kept its data in an Access file of the same name.
        if (AccessFile::hasAccessSignature(path)) offerAccessConversion(path);
    }
    try {
        openAskingPassword();
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur de connexion à la base de données : ") + e.text());
        return;
    }
    // Backups, exports and reports are the database's data: readable by whom it is.
    AtomicFile::followModeOf(path);
    // The absence query's SQL is rebuilt for this connection before the datasets open, replacing
    // the version made in the constructor.
    FDQueryAbsence->setSql(AbsenceListQuery::sqlFor(FDConnection1, QString()));
    ActivateAllTables();
}

BackupBackend& TDataModule1::backupBackend() {
    // The connection's own backend is preferred, with FileBackupBackend over the database file
    // path when it gives none. The choice is made on the first call and kept afterwards, even if
    // the connection is later pointed elsewhere.
    if (!m_backup) m_backup = FDConnection1.backupBackend(this);
    if (!m_backup) m_backup = std::make_unique<FileBackupBackend>(AppPaths::databasePath(), this);
    return *m_backup;
}

// The password typed is kept only in this process's environment (PGPASSWORD), where
// libpq finds it for every later connection and pg_dump/pg_restore inherit it: it is
// never written anywhere.
void TDataModule1::openAskingPassword() {
    constexpr int kAttempts = 3;
    // Open is tried up to four times. The password is asked for after each of the first three
    // failures (asked 0, 1, 2), and the fourth failure rethrows. Cancelling the dialog rethrows at
    // once, and errors other than ServerPasswordError pass straight out.
    for (int asked = 0;; ++asked) {
        try {
            FDConnection1.open();
            return;
        } catch (const ServerPasswordError& e) {
            if (asked == kAttempts) throw;
            // After a password that did not open the connection, the reason comes first.
            QString prompt = e.passwordGiven() ? e.text() + QStringLiteral("\n\n") : QString();
            prompt += QStringLiteral("Mot de passe de l'utilisateur « %1 » pour la %2 :").arg(e.user(), e.where());
            QString password;
            if (!MessageService::instance().inputPassword(QStringLiteral("Connexion au serveur"), prompt, password)) throw;
            // The password is set before the next loop turn, so the following open already sees
            // it.
            qputenv("PGPASSWORD", password.toUtf8());
        }
    }
}

void TDataModule1::ActivateAllTables() {
    // A closed connection is reopened first; if that fails, the failure is shown and no dataset is
    // touched.
    if (!FDConnection1.isOpen()) {
        try {
            FDConnection1.open();
        } catch (const AppError& e) {
            Msg::show(QStringLiteral("Impossible de se connecter à la base de données: ") + e.text());
            return;
        }
    }
    // Datasets already open are left alone. A failure on one is shown and the loop goes on, so one
    // bad table does not keep the others closed.
    for (Dataset* ds : m_components) {
        if (ds->active()) continue;
        auto* q = qobject_cast<QueryDataset*>(ds);
        // A query with no definition is skipped rather than opened.
        if (q && !q->isDefined()) continue;
        try {
            ds->open();
        } catch (const AppError& e) {
            Msg::show((q ? QStringLiteral("Erreur ouverture query ") : QStringLiteral("Erreur ouverture table ")) +
                      ds->name() + QStringLiteral(" : ") + e.text());
        }
    }
}

// Returns true only when the connection is open and every defined dataset is active after the
// attempt; the first dataset still closed gives false.
bool TDataModule1::activateAllData() {
    ActivateAllTables();
    if (!FDConnection1.isOpen()) return false;
    for (Dataset* ds : m_components) {
        auto* q = qobject_cast<QueryDataset*>(ds);
        if (q && !q->isDefined()) continue;
        if (!ds->active()) return false;
    }
    return true;
}

void TDataModule1::CloseAllData() {
    // Datasets are closed before their connection.
    for (Dataset* ds : m_components) ds->close();
    FDConnection1.close();
}
