#include "data/ServerBackup.h"
#include "data/Journal.h"
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include "data/Regional.h"
#include "data/SchemaLayout.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SystemError.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>

namespace {
// How often the progress line is refreshed while a tool runs.
constexpr int kPollMs = 100;
// As the file's backups name them: yyyymmdd_hhnnss.
QString timeStamp(const QDateTime& at) { return Regional::formatDateTime(QStringLiteral("yyyymmdd_hhnnss"), at); }
}

ServerBackup::ServerBackup(const QString& conninfo, BackupProgress* progress) : m_conninfo(conninfo), m_progress(progress) {}

QString ServerBackup::proposedBackupName(const QDateTime& at) {
    return QStringLiteral("TOLVE_Backup_") + timeStamp(at) + QStringLiteral(".dump");
}

QString ServerBackup::autoBackupName(const QDateTime& at) {
    return QStringLiteral("TOLVE_AutoBackup_") + timeStamp(at) + QStringLiteral(".dump");
}

QString ServerBackup::tool(const QString& name) {
    QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty()) return onPath;
    // Debian installs the server's own tools by version; the newest reads every older server.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
        if (QFileInfo(path).isExecutable()) return path;
    }
    throw AppError(QStringLiteral("L'outil %1 de PostgreSQL est introuvable : installez postgresql-client.").arg(name));
}

void ServerBackup::show(const QString& text) {
    if (!m_progress) return;
    m_progress->setText(text);
    m_progress->processEvents();
}

void ServerBackup::run(const QString& toolName, const QStringList& args, const QString& watchedFile) {
    QProcess p;
    p.setProgram(tool(toolName));
    p.setArguments(args);
    // A password of the connection text goes through the tool's environment, which only
    // this user can read, never on its command line, which every user of the machine sees.
    if (const QString password = ServerConnection::password(m_conninfo); !password.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), password);
        p.setProcessEnvironment(environment);
    }
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    if (!p.waitForStarted())
        throw AppError(QStringLiteral("L'outil %1 n'a pas pu être lancé : %2").arg(toolName, p.errorString()));
    while (!p.waitForFinished(kPollMs)) {
        if (p.state() == QProcess::NotRunning) break;
        if (!watchedFile.isEmpty())
            show(QStringLiteral("Copie: %1").arg(QLocale(QLocale::French).toString(QFileInfo(watchedFile).size())));
        else if (m_progress)
            m_progress->processEvents();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromUtf8(p.readAllStandardError()).simplified();
        throw AppError(QStringLiteral("%1 a échoué : %2").arg(toolName, why.isEmpty() ? p.errorString() : why));
    }
}

QString ServerBackup::toolTarget(const QString& conninfo) { return QStringLiteral("--dbname=") + ServerConnection::withoutPassword(conninfo); }

void ServerBackup::backup(const QString& destination) {
    show(QStringLiteral("Sauvegarde en cours..."));
    AtomicFile file(destination);
    file.handOverToPathWriter();
    run(QStringLiteral("pg_dump"),
        {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--file=") + file.temporaryPath(),
         toolTarget(m_conninfo)},
        file.temporaryPath());
    file.commit();
}

namespace {
QString ident(const QString& n) { return u'"' + QString(n).replace(u'"', QLatin1String("\"\"")) + u'"'; }

// What earlier restores of this database left when the server stopped under them.
void dropLeftovers(ServerConnection& admin, const QString& name) {
    const ServerConnection::Result left = admin.query(
        QStringLiteral("SELECT datname FROM pg_catalog.pg_database WHERE starts_with(datname::text, $1 || '_restauration_') "
                       "OR starts_with(datname::text, $1 || '_avant_')"),
        {name});
    for (const QVariantList& row : left.rows) {
        try {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(row.value(0).toString())));
        } catch (const AppError&) {
            // Another role's: not ours to drop.
        }
    }
}
}

void ServerBackup::refuseUnlessOwner(ServerConnection& current) {
    const ServerConnection::Result r = current.query(QStringLiteral(
        "SELECT current_user, pg_catalog.pg_get_userbyid(d.datdba), pg_catalog.pg_has_role(current_user, d.datdba, 'MEMBER'), "
        "r.rolcreatedb OR r.rolsuper FROM pg_catalog.pg_database d, pg_catalog.pg_roles r "
        "WHERE d.datname = current_database() AND r.rolname = current_user"));
    const QVariantList row = r.rows.value(0);
    if (row.value(2).toInt() == 0)
        throw AppError(QStringLiteral("Restauration impossible : la %1 appartient au rôle « %2 », et seul ce rôle peut la remplacer "
                                      "(connecté ici en tant que « %3 »). Rien n'a été modifié.")
                           .arg(current.describe(), row.value(1).toString(), row.value(0).toString()));
    if (row.value(3).toInt() == 0)
        throw AppError(QStringLiteral("Restauration impossible : le rôle « %1 » n'a pas le droit de créer une base sur le serveur, "
                                      "ce que la restauration fait avant de remplacer la %2 (ALTER ROLE %1 CREATEDB). "
                                      "Rien n'a été modifié.").arg(row.value(0).toString(), current.describe()));
}

void ServerBackup::restore(const QString& source, const QString& autoBackupPath, const QDateTime& at) {
    if (!QFileInfo(source).isFile())
        throw AppError(QStringLiteral("Le fichier %1 n'existe pas.").arg(SystemError::quoted(source)));
    QString name;
    QVariant ownPid;
    {
        ServerConnection current(m_conninfo);
        name = current.databaseName();
        ownPid = current.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        // Before the automatic backup and the copy: a role that could not finish does not start.
        refuseUnlessOwner(current);
    }
    // Renaming databases is done from the server's maintenance database.
    ServerConnection admin(ServerConnection::withDatabase(m_conninfo, QStringLiteral("postgres")));
    // Our own connection is closed; the server may take a moment to see it gone.
    for (int i = 0; i < 50 && admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = $1"), {ownPid}).toInt() > 0; ++i)
        admin.exec(QStringLiteral("SELECT pg_sleep(0.05)"));
    const QString othersConnected = QStringLiteral("Restauration impossible : d'autres postes utilisent la base « %1 ». "
                                                   "Demandez-leur de fermer TOLVE, puis recommencez. Rien n'a été modifié.").arg(name);
    if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = $1"), {name}).toInt() > 0)
        throw AppError(othersConnected);
    dropLeftovers(admin, name);

    show(QStringLiteral("Création de la sauvegarde automatique..."));
    backup(autoBackupPath);

    show(QStringLiteral("Restauration des données..."));
    const QString stamp = timeStamp(at);
    const QString incoming = QStringLiteral("%1_restauration_%2").arg(name, stamp);
    const QString previous = QStringLiteral("%1_avant_%2").arg(name, stamp);
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(ident(incoming)));
    try {
        const QString target = ServerConnection::withDatabase(m_conninfo, incoming);
        run(QStringLiteral("pg_restore"),
            {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
             toolTarget(target), source},
            QString());
        {
            ServerConnection restored(target);
            const AppError notABackup(QStringLiteral("Le fichier %1 n'est pas une sauvegarde de TOLVE.").arg(SystemError::quoted(source)));
            if (SchemaLayout::serverVersion(restored) == 0) throw notABackup;
            // A backup an earlier build made comes back at this build's layout.
            SchemaLayout::upgradeServer(restored);
            if (!ServerSchema::hasAllTables(restored)) throw notABackup;
            // The restore is an entry of the restored database's journal, there as soon as it is.
            Journal::recordRestore(restored, source);
        }
        // One transaction: the server stopping half-way leaves the database as it was.
        inServerTransaction(admin, [&] {
            admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(name), ident(previous)));
            admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(incoming), ident(name)));
        });
    } catch (const ServerError& e) {
        try { admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(incoming))); } catch (...) {}
        // A desk that connected since the check holds the database: it stays as it was.
        if (e.sqlState() == QLatin1String("55006")) throw AppError(othersConnected);
        throw;
    } catch (...) {
        try { admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(incoming))); } catch (...) {}
        throw;
    }
    // The automatic backup holds what was replaced; should this fail, the next restore drops it.
    try {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(previous)));
    } catch (const AppError&) {
    }
}
