#include "cli/CliCommands.h"
#include "cli/Cli.h"
#include "cli/DemoData.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

int cliInit(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {}, {"demo"});
    if (o.positional.size() != 1) throw std::invalid_argument("attendu : init PATH [--demo]");
    const QString path = o.positional[0];
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("le fichier existe déjà, il n'est pas écrasé : %1").arg(path));
    // Built under a temporary name and renamed at the end: no half-made database is ever left.
    const QString temp = path + QStringLiteral(".tmp-init");
    QFile::remove(temp);
    try {
        Connection c;
        c.createNew(temp);
        Schema::create(c);
        if (o.has("demo")) DemoData::fill(c);
        c.close();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("impossible de créer %1").arg(path));
    }
    out << "Base créée : " << path << (o.has("demo") ? " (données de démonstration)" : "") << "\n";
    return 0;
}
