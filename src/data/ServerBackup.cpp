#include "data/ServerBackup.h"
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include "data/Regional.h"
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
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty()) return onPath;
    // Debian installs the server's own tools by version; the newest reads every older server.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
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

void ServerBackup::backup(const QString& destination) {
    show(QStringLiteral("Sauvegarde en cours..."));
    AtomicFile file(destination);
    file.handOverToPathWriter();
    run(QStringLiteral("pg_dump"),
        {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--file=") + file.temporaryPath(),
         QStringLiteral("--dbname=") + m_conninfo},
        file.temporaryPath());
    file.commit();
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
    }
    // Renaming databases is done from the server's maintenance database.
    ServerConnection admin(ServerConnection::withDatabase(m_conninfo, QStringLiteral("postgres")));
    // Our own connection is closed; the server may take a moment to see it gone.
    for (int i = 0; i < 50 && admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = $1"), {ownPid}).toInt() > 0; ++i)
        admin.exec(QStringLiteral("SELECT pg_sleep(0.05)"));
    if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = $1"), {name}).toInt() > 0)
        throw AppError(QStringLiteral("Restauration impossible : d'autres postes utilisent la base « %1 ». "
                                      "Demandez-leur de fermer TOLVE, puis recommencez. Rien n'a été modifié.").arg(name));

    show(QStringLiteral("Création de la sauvegarde automatique..."));
    backup(autoBackupPath);

    show(QStringLiteral("Restauration des données..."));
    const QString stamp = timeStamp(at);
    const QString incoming = QStringLiteral("%1_restauration_%2").arg(name, stamp);
    const QString previous = QStringLiteral("%1_avant_%2").arg(name, stamp);
    const auto ident = [](const QString& n) { return u'"' + QString(n).replace(u'"', QLatin1String("\"\"")) + u'"'; };
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(incoming)));
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(ident(incoming)));
    try {
        const QString target = ServerConnection::withDatabase(m_conninfo, incoming);
        run(QStringLiteral("pg_restore"),
            {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
             QStringLiteral("--dbname=") + target, source},
            QString());
        ServerConnection restored(target);
        if (!ServerSchema::hasAllTables(restored))
            throw AppError(QStringLiteral("Le fichier %1 n'est pas une sauvegarde de TOLVE.").arg(SystemError::quoted(source)));
    } catch (...) {
        try { admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(incoming))); } catch (...) {}
        throw;
    }
    // Someone who connected meanwhile makes the first rename fail: nothing is changed then.
    admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(name), ident(previous)));
    try {
        admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(incoming), ident(name)));
    } catch (...) {
        try { admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(previous), ident(name))); } catch (...) {}
        throw;
    }
    // The automatic backup holds what was replaced.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(previous)));
}
