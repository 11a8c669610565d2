#include "cli/Cli.h"
#include "cli/CliCommands.h"
#include "cli/SyntheticData.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

int cliGenerate(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {"employees", "months", "seed"}, {});
    if (o.positional.size() != 1 || !o.has("employees"))
        throw std::invalid_argument("attendu : generate PATH --employees N [--months M] [--seed S]");
    SyntheticData::Options options;
    options.employees = CliSupport::intOption(o, "employees", 0, 1, 1000000);
    options.months = CliSupport::intOption(o, "months", options.months, 1, 120);
    options.seed = quint32(CliSupport::intOption(o, "seed", int(options.seed), 0, 2147483647));

    const QString path = o.positional[0];
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("le fichier existe déjà, il n'est pas écrasé : %1").arg(path));
    // Built under a temporary name and renamed at the end: no half-made database is ever left.
    const QString temp = path + QStringLiteral(".tmp-generate");
    QFile::remove(temp);
    SyntheticData::Counts counts;
    try {
        Connection c;
        c.createNew(temp);
        Schema::create(c);
        c.exec(QStringLiteral("PRAGMA cache_size = -65536"));   // the date index grows in memory, not by spills
        counts = SyntheticData::fill(c, options);
        c.close();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("impossible de créer %1").arg(path));
    }
    out << "Base générée : " << path << " (" << counts.employees << " salariés, " << counts.absences << " absences)\n";
    return 0;
}
