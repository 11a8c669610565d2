#include "app/CommandLine.h"

namespace {

const char* const help =
    "usage : tolve [--help | --version] [options de Qt]\n"
    "\n"
    "TOLVE, la gestion du personnel : le registre des salariés, les tables de codes, la saisie des\n"
    "absences, l'état mensuel, l'export vers PC PAIE et les ordres de mission. Le programme\n"
    "s'ouvre dans une session graphique.\n"
    "\n"
    "Il garde ses données dans son propre dossier, /opt/tolve une fois installé par le paquet : la base\n"
    "TOLVE.mdb (une base vide se crée avec « tolve-cli init »), date_memory.ini et le modèle des\n"
    "ordres de mission modeles/frxReportMISSION.json.\n"
    "\n"
    "Options :\n"
    "  --help, -h   affiche cette aide et quitte\n"
    "  --version    affiche la version et quitte\n"
    "\n"
    "Codes de sortie :\n"
    "  0  le programme s'est terminé normalement\n"
    "  1  aucun affichage graphique n'est disponible\n";

} // namespace

namespace CommandLine {

std::optional<Answer> answer(const QStringList& args) {
    for (const QString& a : args) {
        if (a == u"--help" || a == u"-h") return Answer{0, QString::fromUtf8(help)};
        if (a == u"--version") return Answer{0, QStringLiteral("tolve %1\n").arg(QLatin1String(TOLVE_VERSION))};
    }
    return std::nullopt;
}

} // namespace CommandLine
