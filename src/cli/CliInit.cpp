#include "cli/CliCommands.h"
#include "cli/Cli.h"
#include "cli/DemoData.h"
#include "cli/NewDatabaseFile.h"
#include "data/Clock.h"
#include <stdexcept>

int cliInit(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {}, {"demo"});
    if (o.positional.size() != 1) throw std::invalid_argument("attendu : init PATH [--demo]");
    const QString path = o.positional[0];
    const bool demo = o.has("demo");
    NewDatabaseFile::create(path, [demo](Connection& c) {
        if (demo) DemoData::fill(c, Clock::today());
    });
    out << "Base créée : " << path << (demo ? " (données de démonstration)" : "") << "\n";
    return 0;
}
