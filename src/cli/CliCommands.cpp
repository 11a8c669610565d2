/*
 * Holds the single table of tolve-cli subcommands. Each entry gives the name, the synopsis, the
 * function that runs it, a one-sentence summary, its arguments and options, and an example. runCli
 * finds a command here by name and calls its run function, and usage, the full help and each
 * command's --help are all built from these same entries. The option lists are text only: a
 * command's run function decides which options it accepts (cliExport passes its own list to
 * CliSupport::parse, for instance), so a changed option must be changed in both places.
 */
#include "cli/CliCommands.h"

// All the data are function-local statics. They are built once, on the first call, in declaration
// order, so the shared options exist before the command list copies them. They then live until the
// program exits, which keeps the returned reference valid.
const QList<CliCommand>& cliCommands() {
    // db and server go to every command that opens its database through CliSupport::openDatabase,
    // which wants exactly one of them. That is why the synopses show them as "(--db PATH |
    // --server CONN)".
    static const CliOption db{"--db PATH", "la base de données (TOLVE.mdb)"};
    static const CliOption server{"--server CONN", "ou la base sur un serveur PostgreSQL (texte de connexion de libpq)"};
    // month and year are shared by statement and totals. export and holidays write their own
    // --year entries inline because their texts differ; holidays states 1900 to 2100.
    static const CliOption month{"--month M", "le mois, de 1 à 12"};
    static const CliOption year{"--year Y", "l'année, de 1 à 9999"};
    // The default of 22 stated here repeats the value CliSupport::allowance returns when the
    // option is absent, so the two must change together.
    static const CliOption allowance{"--allowance P",
                                     "le panier transport, un nombre supérieur à 0 et d'au plus 9999, 22 par défaut "
                                     "(virgule ou point décimal)"};
    // format is shared by statement, totals, holidays and journal. history has its own --format
    // entry because cliHistory accepts only csv.
    static const CliOption format{"--format csv|json", "le format du tableau écrit sur la sortie standard, csv par défaut"};
    // Each braced entry fills the CliCommand members by position (name, synopsis, run, summary,
    // options, example), so reordering CliCommand's fields would shift every entry. runCli
    // compares the name exactly and returns at the first match, so a second entry with the same
    // name would never run. Summaries and option texts are reflowed to 80 columns by wrapped(), so
    // they are written here as single lines. Synopses and examples are printed as they stand.
    // commandHelp pads option names to the longest name, so one long name widens the column for
    // its whole command.
    static const QList<CliCommand> commands = {
        {"init", "init PATH [--demo] | init --server CONN [--demo]", cliInit,
         "Crée une base de données vide, avec toutes ses tables ; un fichier existant n'est jamais remplacé, "
         "une base du serveur qui a déjà les tables non plus.",
         {{"PATH", "le fichier à créer ; le programme lit TOLVE.mdb dans le dossier des données"},
          {"--server CONN", "crée les tables sur un serveur PostgreSQL (texte de connexion de libpq, "
                            "par exemple \"service=tolve\" ou \"host=serveur dbname=tolve\")"},
          {"--demo", "y met une petite entreprise de démonstration"}},
         "tolve-cli init essai.mdb --demo"},
        {"migrate", "migrate --from SOURCE --to CIBLE [--replace]", cliMigrate,
         "Copie toutes les tables d'un fichier vers un serveur PostgreSQL, ou d'un serveur vers un fichier, "
         "en une transaction, puis compare les lignes des deux côtés et l'état mensuel du dernier mois d'absences ; "
         "une cible qui a déjà des lignes est refusée.",
         {{"--from SOURCE", "le fichier ou le serveur lu (texte de connexion de libpq)"},
          {"--to CIBLE", "le serveur ou le fichier écrit ; un fichier absent est créé"},
          {"--replace", "vide la cible avant la copie, dans la même transaction"}},
         "tolve-cli migrate --from TOLVE.mdb --to service=tolve"},
        {"upgrade", "upgrade (--db PATH | --server CONN)", cliUpgrade,
         "Met une base faite par une version antérieure au format de ce programme et recrée les fonctions, opérateurs et "
         "règles du programme sur le serveur, en une transaction, sans toucher aux données ; la relancer ne change rien. "
         "Sur un serveur, à lancer par le propriétaire de la base ; une table qu'elle ajoute (les jours fériés) reçoit, "
         "pour chaque rôle, les droits qu'il a sur les absences.",
         {db, server}, "tolve-cli upgrade --server service=tolve"},
        {"query", "query (--db PATH | --server CONN) [--] \"SQL\"", cliQuery,
         "Exécute une instruction SQL, avec les fonctions et la collation FRENCH_NOCASE du programme, "
         "et écrit le résultat en CSV.",
         {db, server,
          {"--", "termine les options : le SQL peut alors commencer par un commentaire --"},
          {"SQL", "une seule instruction ; un texte qui en contient une seconde est refusé"}},
         "tolve-cli query --db TOLVE.mdb \"SELECT COUNT(*) AS n FROM SALARIES\""},
        {"statement", "statement (--db PATH | --server CONN) --month M --year Y [--allowance P] [--format csv|json | --pdf FILE]",
         cliStatement,
         "Calcule l'état mensuel des absences : un tableau sur la sortie standard, ou les pages imprimées en PDF.",
         {db, server, month, year, allowance, format,
          {"--pdf FILE", "écrit l'état en PDF, les mêmes pages que l'aperçu (exclut --format)"}},
         "tolve-cli statement --db TOLVE.mdb --month 11 --year 2026 --allowance 22 --pdf etat.pdf"},
        {"totals", "totals (--db PATH | --server CONN) --month M --year Y [--format csv|json]", cliTotals,
         "Écrit les totaux du mois par nature d'absence.", {db, server, month, year, format},
         "tolve-cli totals --db TOLVE.mdb --month 11 --year 2026 --format json"},
        {"export", "export (--db PATH | --server CONN) --year Y --months 1,3 [--allowance P] --out FILE", cliExport,
         "Écrit le classeur de l'export vers PC PAIE pour les mois choisis d'une année.",
         {db, server, {"--year Y", "l'année"},
          {"--months 1,3", "les numéros des mois, séparés par des virgules, chacun une fois ; pris dans l'ordre du calendrier"},
          allowance, {"--out FILE", "le classeur à écrire, au format .xlsx même sous un nom en .xls"}},
         "tolve-cli export --db TOLVE.mdb --year 2026 --months 1,3 --allowance 22 --out paie.xlsx"},
        {"mission", "mission (--db PATH | --server CONN) --number N --pdf FILE", cliMission,
         "Imprime un ordre de mission en PDF, une page A4 en arabe, avec le modèle "
         "modeles/frxReportMISSION.json du dossier des réglages.",
         {db, server, {"--number N", "le numéro de l'ordre, par exemple 2026/4/12/001"}, {"--pdf FILE", "le PDF à écrire"}},
         "tolve-cli mission --db TOLVE.mdb --number 2026/4/12/001 --pdf ordre.pdf"},
        {"holidays", "holidays (--db PATH | --server CONN) --year Y [--propose] [--format csv|json]", cliHolidays,
         "Écrit les jours fériés d'une année : la date (AAAA-MM-JJ), le libellé, le libellé arabe, le type (fixe "
         "ou religieux) et s'il est confirmé.",
         {db, server, {"--year Y", "l'année, de 1900 à 2100"},
          {"--propose", "enregistre d'abord les jours fériés du pays pour l'année, les fêtes religieuses à confirmer, "
                        "comme le bouton \"Proposer l'année\" ; ce que l'année contient déjà est gardé tel quel"},
          format},
         "tolve-cli holidays --db TOLVE.mdb --year 2026 --propose --format json"},
        {"history", "history (--db PATH | --server CONN) --matricule M [--from YYYY] [--pdf FILE | --format csv]", cliHistory,
         "Écrit l'historique d'un salarié : ses absences par année, par mois et par nature, ses congés annuels par période "
         "de référence (droits acquis, jours pris, solde) ; en CSV sur la sortie standard, ou le relevé individuel en PDF.",
         {db, server, {"--matricule M", "le matricule du salarié"},
          {"--from YYYY", "à partir du 1er janvier de cette année ; tout l'historique par défaut"},
          {"--pdf FILE", "écrit le relevé individuel en PDF, les mêmes pages que l'aperçu (exclut --format)"},
          {"--format csv", "une ligne par année et par nature (type annee : l'année, le code de la nature et le total de "
                           "l'année dans l'unité de la nature), puis par mois (type mois) et par période de congé (type conge)"}},
         "tolve-cli history --db TOLVE.mdb --matricule 1001 --from 2020 --pdf releve.pdf"},
        {"journal", "journal (--db PATH | --server CONN) [--from DATE] [--table T] [--format csv|json]", cliJournal,
         "Écrit le journal des modifications, les plus récentes d'abord : pour chaque ajout, modification ou suppression, "
         "son numéro, la date et l'heure, la personne, le poste (et sur un serveur le rôle), la table, la clé de "
         "l'enregistrement, le matricule du salarié concerné, l'action, l'entrée qu'elle annule, et les valeurs avant et "
         "après (en JSON : la clé et les colonnes changées).",
         {db, server, {"--from DATE", "à partir de ce jour (AAAA-MM-JJ) ; tout le journal par défaut"},
          {"--table T", "les changements d'une table seulement (SALARIES, ABSSENCES, MISSION_ORDERS...)"}, format},
         "tolve-cli journal --db TOLVE.mdb --from 2026-03-01 --table ABSSENCES --format json"},
        {"template", "template DOSSIER", cliTemplate,
         "Écrit les modèles d'import, un classeur par table (modele_salaries.xlsx, modele_absences.xlsx...), avec les en-têtes "
         "que l'import reconnaît et deux lignes d'exemple qu'il importe telles quelles.",
         {{"DOSSIER", "le dossier où écrire les classeurs ; un modèle déjà là est remplacé"}},
         "tolve-cli template ."},
        {"import",
         "import (--db PATH | --server CONN) --table salaries|absences|centres|fonctions|contrats|natures FILE [--sheet NAME] "
         "[--create-codes] [--dry-run]",
         cliImport,
         "Importe une feuille d'un classeur (.xlsx, .xls) ou un fichier CSV dans une table, chaque ligne vérifiée par les règles "
         "du programme : la sauvegarde automatique est faite avant, les lignes acceptées sont écrites en une transaction, les "
         "lignes refusées vont dans le classeur FICHIER_refus.xlsx à côté du fichier, avec leur motif. Affiche les nombres "
         "de lignes lues, importées et refusées ; sort avec 0 quand des lignes ont été importées, 1 quand aucune ne l'a été.",
         {db, server,
          {"--table T", "la table : salaries, absences, centres, fonctions, contrats ou natures"},
          {"FILE", "le classeur ou le fichier CSV (virgule ou point-virgule, UTF-8 ou Windows-1252) ; la première ligne "
                   "porte les en-têtes des colonnes"},
          {"--sheet NAME", "la feuille du classeur, la première par défaut"},
          {"--create-codes", "crée les centres de frais, fonctions, types de contrats et natures d'absence que le fichier "
                             "nomme et que la base n'a pas"},
          {"--dry-run", "vérifie chaque ligne sans rien écrire"}},
         "tolve-cli import --db TOLVE.mdb --table centres modele_centres.xlsx --dry-run"},
        {"import-access", "import-access FROM.mdb TO.mdb", cliImportAccess,
         "Convertit la base Access du programme précédent en une base de ce programme : chaque table que le programme "
         "connaît est lue, ses lignes vérifiées et écrites comme par l'import, comptées et comparées ; une table absente "
         "est nommée, les lignes refusées vont dans TO_refus.xlsx. Rien n'est écrit tant que la conversion n'a pas "
         "entièrement réussi ; convertie sur elle-même, la base Access est gardée sous le nom FROM.mdb.access.",
         {{"FROM.mdb", "la base Access (.mdb ou .accdb)"},
          {"TO.mdb", "la base à créer ; un fichier existant n'est jamais remplacé, sauf la base Access elle-même"}},
         "tolve-cli import-access ANCIEN.mdb TOLVE-converti.mdb"},
        {"generate", "generate PATH --employees N [--months M] [--seed S]", cliGenerate,
         "Crée une base de données de mesure : une grande entreprise fictive, les mêmes options donnant les mêmes lignes.",
         {{"PATH", "le fichier à créer ; un fichier existant n'est jamais remplacé"},
          {"--employees N", "le nombre de salariés, de 1 à 1000000"},
          {"--months M", "le nombre de mois d'absences jusqu'au mois courant, de 1 à 240, 12 par défaut"},
          {"--seed S", "la graine du tirage, 1 par défaut"}},
         "tolve-cli generate mesure.mdb --employees 5000 --months 24"},
    };
    // Every call returns the same list, so runCli and the help builders can call it repeatedly
    // without rebuilding anything.
    return commands;
}
