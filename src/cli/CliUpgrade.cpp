/*
 * Brings a database file or server to the current schema layout and reports the format it had
 * before. A server is upgraded by SchemaLayout::upgradeServer. A file is first opened read-only to
 * learn its old version, then opened normally, which performs the upgrade.
 */
#include "cli/CliCommands.h"
#include "cli/Cli.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/SchemaLayout.h"
#include <QFileInfo>
#include <stdexcept>

int cliUpgrade(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {"db", "server"}, {});
    // Exactly one of --db and --server is accepted; giving both or neither is refused.
    if (!o.positional.isEmpty() || o.has("db") == o.has("server"))
        throw std::invalid_argument("attendu : upgrade (--db PATH | --server CONN)");
    const QString kept = QStringLiteral("données inchangées");
    if (o.has("server")) {
        const SchemaLayout::ServerUpgrade done = SchemaLayout::upgradeServer(o.value("server"));
        out << "Base mise à jour : " << done.where << " ; format " << SchemaLayout::kVersion
            << (done.found < SchemaLayout::kVersion ? QStringLiteral(" (elle était au format %1)").arg(done.found) : QString())
            << ", fonctions, opérateurs et règles recréés, " << kept << ".\n";
        return 0;
    }
    const QString path = o.value("db");
    if (!QFileInfo(path).isFile()) throw AppError(QStringLiteral("base de données introuvable : %1").arg(path));
    int found = 0;
    {
        Connection look;
        look.setDatabase(path);
        look.openReadOnly();
        found = SchemaLayout::fileVersion(look);
    }
    Connection file;   // opening a file brings it to the current layout
    file.setDatabase(path);
    file.open();
    out << "Base mise à jour : " << path << " ; format " << SchemaLayout::fileVersion(file)
        << (found < SchemaLayout::kVersion ? QStringLiteral(" (elle était au format %1)").arg(found) : QString()) << ", " << kept
        << ".\n";
    return 0;
}
