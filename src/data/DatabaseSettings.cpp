/*
 * Reads which database the program uses from tolve.ini: Engine and Connection in section Database,
 * and the journal's keeping time in years from Journal's Conservation. load reads the file if it
 * exists, requires only root to be able to write it and its folder when installed, then hands the
 * bytes to parse. No file gives the default settings, on the file engine. passwordWarningOnce
 * warns at most once per process when a server password sits in a settings file other users may
 * read.
 */
#include "data/DatabaseSettings.h"
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "data/ServerConnection.h"
#include "data/SystemError.h"
#include "data/FileBytes.h"
#include "data/IniText.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

QString DatabaseSettings::path() { return AppPaths::settingsFile(QStringLiteral("tolve.ini")); }

DatabaseSettings DatabaseSettings::parse(const QByteArray& ini, const QString& fileName) {
    const QString section = QStringLiteral("Database");
    // Lower-cased, so "PostgreSQL" and "postgresql" both select the server.
    const QString engine = IniText::value(ini, section, QStringLiteral("Engine")).toLower();
    DatabaseSettings s;
    s.connection = IniText::value(ini, section, QStringLiteral("Connection"));
    // Missing or empty leaves journalYears at its default; " 7 " trims to 7, while "0", "101" or
    // "sept" throw.
    if (const QString kept = IniText::value(ini, QStringLiteral("Journal"), QStringLiteral("Conservation")); !kept.isEmpty()) {
        bool ok = false;
        const int years = kept.trimmed().toInt(&ok);
        if (!ok || years < 1 || years > 100)
            throw AppError(QStringLiteral("Le fichier %1 donne une durée de conservation du journal illisible (« %2 ») : "
                                          "un nombre d'années de 1 à 100 est attendu.").arg(SystemError::quoted(fileName), kept));
        s.journalYears = years;
    }
    // On the file engine any Connection text is dropped, so a leftover server line has no effect.
    if (engine.isEmpty() || engine == u"sqlite") {
        s.connection.clear();
        return s;
    }
    if (engine != u"postgresql")
        throw AppError(QStringLiteral("Le fichier %1 demande le moteur « %2 » : seuls sqlite et postgresql sont connus.")
                           .arg(SystemError::quoted(fileName), engine));
    if (s.connection.isEmpty())
        throw AppError(QStringLiteral("Le fichier %1 demande un serveur PostgreSQL sans dire lequel (Connection=...).")
                           .arg(SystemError::quoted(fileName)));
    s.server = true;
    // The file's name is kept only for a server, for passwordWarningOnce to check its permissions.
    s.file = fileName;
    return s;
}

QString DatabaseSettings::passwordWarningOnce() const {
    // Static, so shared by every instance: set only once a warning is actually returned, so one
    // that was skipped can still come later.
    static bool given = false;
    if (given || !server) return {};
    try {
        if (ServerConnection::password(connection).isEmpty()) return {};
    } catch (const AppError&) {
        return {};   // a text libpq cannot read fails on its own, with its reason
    }
    // Warns only when group or other users have read permission on the settings file.
    if (!(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther))) return {};
    given = true;
    return QStringLiteral("Le mot de passe du serveur est écrit dans le fichier %1, que d'autres utilisateurs de cet ordinateur "
                          "peuvent lire. Retirez-le de ce fichier : mettez-le dans votre fichier de mots de passe de PostgreSQL "
                          "(~/.pgpass, lisible par vous seul), ou laissez le programme vous le demander au démarrage.")
        .arg(SystemError::quoted(file));
}

DatabaseSettings DatabaseSettings::load() {
    const QString file = path();
    const auto bytes = FileBytes::readIfExists(file, kMaxBytes);
    // When readIfExists gives no bytes, the defaults apply: the file engine, no server.
    if (!bytes) return {};
    // Installed, the file says which server every desk trusts: only root may have written it.
    if (AppPaths::layout().installed) requireOnlyRootWrites(file);
    return parse(*bytes, file);
}

void DatabaseSettings::requireOnlyRootWrites(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    // The folder is checked too, since write access to it would let another user replace the file.
    for (const QString& path : {file, folder}) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            throw AppError(QStringLiteral("Le fichier %1 ne peut pas être lu. %2").arg(SystemError::quoted(file), SystemError::text(errno)));
        // Must be owned by root (uid 0) with no group or other write bit: root with mode 0644
        // passes, 0664 is refused.
        if (info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            throw AppError(QStringLiteral("Le fichier %1 n'est pas lu : %2 peut être modifié par un autre utilisateur que root "
                                          "(à corriger par l'administrateur : chown root %2 ; chmod go-w %2).")
                               .arg(SystemError::quoted(file), SystemError::quoted(path)));
    }
}
