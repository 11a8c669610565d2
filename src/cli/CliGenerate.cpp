/*
 * Runs generate. It reads the employee count, months and seed, then lets NewDatabaseFile::create
 * make the file and fill it through SyntheticData::fill inside the callback, and finally prints
 * the counts that fill returned.
 */
#include "cli/Cli.h"
#include "cli/CliCommands.h"
#include "data/NewDatabaseFile.h"
#include "cli/SyntheticData.h"
#include "data/Connection.h"
#include <stdexcept>

int cliGenerate(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {"employees", "months", "seed"}, {});
    if (o.positional.size() != 1 || !o.has("employees"))
        throw std::invalid_argument("attendu : generate PATH --employees N [--months M] [--seed S]");
    SyntheticData::Options options;
    // The fallback 0 is never used, because --employees was already required above.
    options.employees = CliSupport::intOption(o, "employees", 0, 1, 1000000);
    options.months = CliSupport::intOption(o, "months", options.months, 1, 240);
    // The seed is read as an int, so it is capped at the int maximum and cast to quint32. The
    // default round-trips through int as well.
    options.seed = quint32(CliSupport::intOption(o, "seed", int(options.seed), 0, 2147483647));

    const QString path = o.positional[0];
    SyntheticData::Counts counts;
    NewDatabaseFile::create(path, [&](Connection& c) {
        // In SQLite a negative cache_size counts kibibytes, so -65536 allows a 64 MiB page cache.
        c.exec(QStringLiteral("PRAGMA cache_size = -65536"));   // the date index grows in memory, not by spills
        counts = SyntheticData::fill(c, options);
    });
    out << "Base générée : " << path << " (" << counts.employees << " salariés, " << counts.absences << " absences)\n";
    return 0;
}
