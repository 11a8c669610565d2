/*
 * Tells whether a database path lies on a network file system by looking up the type statfs
 * reports for its folder in a table of known types. warningOnce builds a warning at most once per
 * run for such a path. The probe and the given flag are function-local statics shared by every
 * call, and setProbeForTests replaces the probe and clears the flag.
 */
#include "data/NetworkFolder.h"
#include "data/SystemError.h"
#include <QFileInfo>
#include <sys/vfs.h>

namespace NetworkFolder {
namespace {

std::function<long(const QString&)>& probe() {
    static std::function<long(const QString&)> p;
    return p;
}

bool& given() {
    static bool g = false;
    return g;
}

// The file system's type as statfs gives it; 0 when it cannot be read.
long typeOf(const QString& path) {
    // A probe set by the tests answers in place of statfs.
    if (probe()) return probe()(path);
    struct statfs s {};
    // The folder answers for a file not made yet, and for the file itself.
    const QByteArray where = QFileInfo(path).absolutePath().toLocal8Bit();
    // On failure the type is 0, which no kNetwork entry has, so the path counts as local.
    if (statfs(where.constData(), &s) != 0) return 0;
    return long(s.f_type);
}

struct Kind {
    unsigned long magic;
    const char* name;
};
// Linux's numbers for the network file systems (linux/magic.h and the file systems' own).
constexpr Kind kNetwork[] = {
    {0x6969, "NFS"},          {0x517B, "SMB/CIFS"},    {0xFF534D42, "SMB/CIFS"}, {0xFE534D42, "SMB/CIFS"},
    {0x5346414F, "AFS"},      {0x6B414653, "AFS"},     {0x73757245, "Coda"},     {0x564C, "NetWare"},
    {0x01021997, "9P"},       {0x00C36400, "Ceph"},    {0x0BD00BD0, "Lustre"},   {0x47504653, "GPFS"},
};

} // namespace

QString kindOf(const QString& path) {
    // Only the low 32 bits are compared, so a type returned sign-extended in a 64-bit long, as
    // 0xFF534D42 may be, still matches its entry.
    const unsigned long type = static_cast<unsigned long>(typeOf(path)) & 0xFFFFFFFFul;
    for (const Kind& k : kNetwork)
        if (k.magic == type) return QString::fromLatin1(k.name);
    return {};
}

// given is set only when a warning is returned, so opening a local database does not use it up. %1
// is the quoted path, %2 the kind, %3 the path put raw inside the command line.
QString warningOnce(const QString& databasePath) {
    if (given()) return {};
    const QString kind = kindOf(databasePath);
    if (kind.isEmpty()) return {};
    given() = true;
    return QStringLiteral("La base de données %1 se trouve sur un dossier partagé du réseau (%2). Sur un tel dossier, les "
                          "verrous qui empêchent deux postes d'écrire en même temps ne sont pas fiables : des saisies peuvent "
                          "être perdues si plusieurs postes y travaillent. Pour travailler à plusieurs postes, utilisez le mode "
                          "serveur (PostgreSQL) : copiez la base sur le serveur avec « tolve-cli migrate --from \"%3\" --to "
                          "\"host=SERVEUR dbname=tolve user=UTILISATEUR\" », puis indiquez ce serveur dans le fichier tolve.ini "
                          "de chaque poste.")
        .arg(SystemError::quoted(databasePath), kind, databasePath);
}

// Clearing given lets each test see the first warning again.
void setProbeForTests(std::function<long(const QString&)> p) {
    probe() = std::move(p);
    given() = false;
}

} // namespace NetworkFolder
