/*
 * Answers --help and --version without opening any window. answer scans the arguments in order and
 * stops at the first of these two it meets, returning exit code 0 with the text to print. Any
 * other list gets no answer, so the program goes on to start. The help text fills its placeholders
 * from AppPaths::layout: whether the program runs installed or from its build folder, then the
 * data folder and the settings folder.
 */
#include "app/CommandLine.h"
#include "data/AppPaths.h"

namespace {

QString help() {
    const AppPaths::Layout layout = AppPaths::layout();
    // The placeholders follow the arg order below: %1 the kind of layout, %2 the data folder, %3
    // the settings folder.
    return QStringLiteral(
               "usage : tolve [--help | --version] [options de Qt]\n"
               "\n"
               "TOLVE, la gestion du personnel : le registre des salariés, les tables de codes, la saisie des\n"
               "absences, l'état mensuel, l'export vers PC PAIE et les ordres de mission. Le programme\n"
               "s'ouvre dans une session graphique.\n"
               "\n"
               "Dossiers (%1) :\n"
               "  données   %2\n"
               "            la base TOLVE.mdb (une base vide se crée avec « tolve-cli init »),\n"
               "            date_memory.ini, les sauvegardes, les exports et rapports/missions/\n"
               "  réglages  %3\n"
               "            tolve.ini (le serveur PostgreSQL, s'il y en a un) et le modèle des\n"
               "            ordres de mission modeles/frxReportMISSION.json\n"
               "\n"
               "Options :\n"
               "  --help, -h   affiche cette aide et quitte\n"
               "  --version    affiche la version et quitte\n"
               "\n"
               "Codes de sortie :\n"
               "  0  le programme s'est terminé normalement\n"
               "  1  aucun affichage graphique n'est disponible, ou il ne répond pas\n")
        .arg(layout.installed ? QStringLiteral("programme installé par le paquet")
                              : QStringLiteral("dossier de compilation : tout est à côté du programme"),
             layout.dataFolder, layout.settingsFolder);
}

} // namespace

namespace CommandLine {

// Arguments are read left to right, so "--version --help" prints the version. Unknown arguments
// are passed over rather than rejected, because Qt's own options reach this list too.
std::optional<Answer> answer(const QStringList& args) {
    for (const QString& a : args) {
        if (a == u"--help" || a == u"-h") return Answer{0, help()};
        // TOLVE_VERSION expands to a narrow string literal and is read as Latin-1.
        if (a == u"--version") return Answer{0, QStringLiteral("tolve %1\n").arg(QLatin1String(TOLVE_VERSION))};
    }
    return std::nullopt;
}

} // namespace CommandLine
