#include "cli/Cli.h"
#include "cli/CliCommands.h"
#include "data/AppError.h"
#include <stdexcept>

namespace CliSupport {

Options parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions) {
    Options o;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // "--" ends the options, so an argument of its own may begin with "--" (an SQL comment).
        if (!optionsEnded && a == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.startsWith(QLatin1String("--"))) {
            const QString name = a.mid(2);
            if (valueOptions.contains(name)) {
                if (i + 1 >= args.size()) throw std::invalid_argument(("option --" + name + " sans valeur").toStdString());
                o.named.insert(name, args[++i]);
            } else if (flagOptions.contains(name)) {
                o.flags << name;
            } else {
                throw std::invalid_argument(QStringLiteral("option inconnue : « %1 » (un argument qui commence par -- se place après --)")
                                                .arg(a).toStdString());
            }
        } else {
            o.positional << a;
        }
    }
    return o;
}

int intOption(const Options& o, const QString& name, int fallback, int min, int max) {
    if (!o.named.contains(name)) return fallback;
    bool ok = false;
    const int v = o.named.value(name).toInt(&ok);
    if (!ok || v < min || v > max)
        throw std::invalid_argument(QStringLiteral("--%1 doit être un entier de %2 à %3 (reçu « %4 »)")
                                        .arg(name).arg(min).arg(max).arg(o.named.value(name)).toStdString());
    return v;
}

} // namespace CliSupport

static QString usage() {
    QString u = QStringLiteral("usage : tolve-cli <commande> ...\n");
    for (const CliCommand& c : cliCommands()) u += QStringLiteral("  tolve-cli %1\n").arg(c.synopsis);
    return u;
}

int runCli(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty() || args[0] == u"--help" || args[0] == u"-h") {
        (args.isEmpty() ? err : out) << usage();
        out.flush();
        err.flush();
        return args.isEmpty() ? 2 : 0;
    }
    for (const CliCommand& c : cliCommands()) {
        if (c.name != args[0]) continue;
        try {
            const int rc = c.run(args.mid(1), out);
            out.flush();
            return rc;
        } catch (const AppError& e) {
            err << "tolve-cli " << c.name << " : " << e.text() << "\n";
        } catch (const std::invalid_argument& e) {
            err << "tolve-cli " << c.name << " : " << QString::fromUtf8(e.what()) << "\n";
        } catch (const std::exception& e) {
            err << "tolve-cli " << c.name << " : " << QString::fromUtf8(e.what()) << "\n";
        }
        out.flush();
        err.flush();
        return 1;
    }
    err << "tolve-cli : commande inconnue « " << args[0] << " »\n" << usage();
    err.flush();
    return 2;
}
