/*
 * Creates a new database, either as a file at a path or on a server, and optionally fills it with
 * demo data from DemoData. A file is built by NewDatabaseFile::create, whose callback does the
 * filling. A server base is either created directly or, for a demo, built as a temporary file and
 * then copied to the empty server.
 */
#include "cli/CliCommands.h"
#include "cli/Cli.h"
#include "cli/DemoData.h"
#include "data/NewDatabaseFile.h"
#include "data/AppError.h"
#include "data/Clock.h"
#include "data/Connection.h"
#include "data/DatabaseCopy.h"
#include <QTemporaryDir>
#include <stdexcept>

namespace {
// It fills only when demo is set, so the same callback serves both cases.
void fillDemo(bool demo, Connection& c) {
    if (demo) DemoData::fill(c, Clock::today());
}

// The same company as in a new file: made in a file first, then copied in one transaction.
void initServer(const QString& conninfo, bool demo, QTextStream& out) {
    QString created;
    if (!demo) {
        created = DatabaseCopy::createOnServer(conninfo);
    } else {
        QTemporaryDir dir;
        if (!dir.isValid()) throw AppError(QStringLiteral("Impossible de créer un dossier temporaire pour la démonstration."));
        const QString path = dir.filePath(QStringLiteral("demo.mdb"));
        NewDatabaseFile::create(path, [](Connection& c) { fillDemo(true, c); });
        // This connection is declared after dir, so it is destroyed before the temporary folder is
        // removed.
        Connection file;
        file.setDatabase(path);
        file.open();
        created = DatabaseCopy::fileToEmptyServer(file, conninfo);
    }
    out << "Base créée : " << created << (demo ? " (données de démonstration)" : "") << "\n";
}
}

int cliInit(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {"server"}, {"demo"});
    const bool demo = o.has("demo");
    if (o.has("server")) {
        // A path given together with --server is refused.
        if (!o.positional.isEmpty()) throw std::invalid_argument("attendu : init --server CONN [--demo], sans chemin");
        initServer(o.value("server"), demo, out);
        return 0;
    }
    if (o.positional.size() != 1) throw std::invalid_argument("attendu : init PATH [--demo]");
    const QString path = o.positional[0];
    NewDatabaseFile::create(path, [demo](Connection& c) { fillDemo(demo, c); });
    out << "Base créée : " << path << (demo ? " (données de démonstration)" : "") << "\n";
    return 0;
}
