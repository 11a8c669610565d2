/*
 * Turns an errno value into a French sentence for messages, and wraps a path in double quotes with
 * the platform's separators, so that messages name files as the user sees them.
 */
#include "data/SystemError.h"
#include <QDir>
#include <cerrno>

namespace SystemError {

// Several codes share one sentence (EACCES with EPERM, EBUSY with ETXTBSY, EMFILE with ENFILE).
// Any code not listed still gives a message carrying the raw number, e.g. 42 gives "Erreur système
// n° 42.".
QString text(int errnum) {
    switch (errnum) {
    case ENOENT: return QStringLiteral("Le fichier ou le dossier est introuvable.");
    case EACCES:
    case EPERM: return QStringLiteral("Accès refusé.");
    case EROFS: return QStringLiteral("Le support est en lecture seule.");
    case ENOSPC: return QStringLiteral("Il n'y a plus de place sur le disque.");
    case EDQUOT: return QStringLiteral("Le quota d'espace disque est atteint.");
    case EISDIR: return QStringLiteral("C'est un dossier, pas un fichier.");
    case ENOTDIR: return QStringLiteral("Un élément du chemin n'est pas un dossier.");
    case EEXIST: return QStringLiteral("Le fichier existe déjà.");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("Le fichier est utilisé par un autre processus.");
    case EIO: return QStringLiteral("Erreur d'entrée/sortie sur le support.");
    case ENAMETOOLONG: return QStringLiteral("Le nom du fichier est trop long.");
    case EMFILE:
    case ENFILE: return QStringLiteral("Trop de fichiers sont ouverts.");
    case EXDEV: return QStringLiteral("Le fichier ne peut pas être déplacé vers un autre support.");
    case ELOOP: return QStringLiteral("Trop de liens symboliques dans le chemin.");
    case EFBIG: return QStringLiteral("Le fichier est trop volumineux.");
    case EINVAL: return QStringLiteral("Argument invalide.");
    default: return QStringLiteral("Erreur système n° %1.").arg(errnum);
    }
}

// QDir::toNativeSeparators turns slashes into backslashes on Windows only, so there
// "C:/data/x.csv" is shown as "C:\data\x.csv" between the quotes.
QString quoted(const QString& path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

} // namespace SystemError
