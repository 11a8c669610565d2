#!/usr/bin/env bash
# The Debian package, checked as an administrator would check it: built with CPack, its
# files and metadata read with dpkg-deb and the desktop's validators, then (as root with
# TOLVE_PACKAGE_INSTALL=1 only) installed, used, installed again over the office's data,
# removed and purged, the machine left as it was.
#
# usage: package_test.sh build|contents|metadata|install
# CTest sets TOLVE_BUILD_DIR, TOLVE_SOURCE_DIR, TOLVE_PACKAGE_DIR, TOLVE_VERSION and
# TOLVE_APP_ID. Exit code 77: skipped (a tool is missing, or installing is not allowed).
set -euo pipefail

step=${1:?build, contents, metadata or install}
build=${TOLVE_BUILD_DIR:?}
source=${TOLVE_SOURCE_DIR:?}
pkgdir=${TOLVE_PACKAGE_DIR:?}
version=${TOLVE_VERSION:?}
appid=${TOLVE_APP_ID:?}
dir=/opt/tolve

fail() { echo "ÉCHEC : $*" >&2; exit 1; }
skip() { echo "ignoré : $*"; exit 77; }
need() { for tool; do command -v "$tool" >/dev/null || skip "$tool est absent"; done; }
same() {   # same WHAT ACTUAL EXPECTED
    [ "$2" = "$3" ] || fail "$1 : obtenu « $2 », attendu « $3 »"
}
has() {    # has WHAT TEXT PATTERN (extended regular expression)
    grep -Eq -- "$3" <<<"$2" || fail "$1 : « $3 » introuvable dans :"$'\n'"$2"
}
hasnt() {
    ! grep -Eq -- "$3" <<<"$2" || fail "$1 : « $3 » présent dans :"$'\n'"$2"
}
package() {
    local found=("$pkgdir"/tolve_*.deb)
    [ -f "${found[0]}" ] || fail "aucun paquet dans $pkgdir (l'étape build a échoué)"
    echo "${found[0]}"
}

need dpkg-deb cpack dpkg
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $step in
build)
    need dpkg-shlibdeps
    rm -rf "$pkgdir"
    mkdir -p "$pkgdir"
    (cd "$build" && cpack -G DEB -B "$pkgdir") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
    same "paquet construit" "$(cd "$pkgdir" && ls ./*.deb)" "./tolve_${version}_${arch}.deb"
    ;;

contents)
    deb=$(package)
    # Every file with its mode and owner; the office's data is never among them.
    files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k 3)
    expected=$(sort -k 3 <<EOF
-rwxr-xr-x root/root ./opt/tolve/tolve
-rwxr-xr-x root/root ./opt/tolve/tolve-cli
-rw-r--r-- root/root ./opt/tolve/modeles/frxReportMISSION.json
-rwxr-xr-x root/root ./usr/bin/tolve
-rwxr-xr-x root/root ./usr/bin/tolve-cli
-rw-r--r-- root/root ./usr/share/applications/$appid.desktop
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/tolve.svg
-rw-r--r-- root/root ./usr/share/metainfo/$appid.metainfo.xml
-rw-r--r-- root/root ./usr/share/man/man1/tolve.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/tolve-cli.1.gz
EOF
)
    same "fichiers du paquet" "$files" "$expected"
    hasnt "fichiers du paquet" "$(dpkg-deb -c "$deb")" 'TOLVE\.mdb|date_memory\.ini'

    root=$work/root
    dpkg-deb -x "$deb" "$root"
    cmp -s "$root/opt/tolve/modeles/frxReportMISSION.json" "$source/resources/modeles/frxReportMISSION.json" ||
        fail "le modèle installé diffère de resources/modeles/frxReportMISSION.json"
    # --version needs no display.
    same "tolve --version" "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/opt/tolve/tolve" --version)" "tolve $version"
    same "tolve-cli --version" "$("$root/opt/tolve/tolve-cli" --version)" "tolve-cli $version"
    # The stripped programs still work from the package's files.
    "$root/opt/tolve/tolve-cli" init "$work/essai.mdb" --demo >/dev/null
    has "état mensuel" "$("$root/opt/tolve/tolve-cli" statement --db "$work/essai.mdb" --month 3 --year 2026)" '^MATRICULE'
    for program in tolve tolve-cli; do
        launcher=$root/usr/bin/$program
        sh -n "$launcher" || fail "$launcher n'est pas un script sh valide"
        same "lanceur $program" "$(head -1 "$launcher")" "#!/bin/sh"
        has "lanceur $program" "$(cat "$launcher")" '^umask 002$'
        same "lanceur $program" "$(tail -1 "$launcher")" "exec $dir/$program \"\$@\""
    done

    desktop=$(cat "$root/usr/share/applications/$appid.desktop")
    for line in '^Name=TOLVE$' '^GenericName=Gestion du personnel$' '^Comment=.*absences' '^Exec=tolve$' \
                '^Icon=tolve$' '^Terminal=false$' '^Categories=Office;$' '^StartupWMClass=TOLVE$'; do
        has "entrée de menu" "$desktop" "$line"
    done
    metainfo=$(cat "$root/usr/share/metainfo/$appid.metainfo.xml")
    has "metainfo" "$metainfo" "<id>$appid</id>"
    has "metainfo" "$metainfo" "<launchable type=\"desktop-id\">$appid.desktop</launchable>"
    has "icône" "$(head -c 400 "$root/usr/share/icons/hicolor/scalable/apps/tolve.svg")" '<svg '
    ;;

metadata)
    deb=$(package)
    field() { dpkg-deb -f "$deb" "$1"; }
    same "Package" "$(field Package)" tolve
    same "Version" "$(field Version)" "$version"
    same "Architecture" "$(field Architecture)" "$arch"
    same "Section" "$(field Section)" misc
    has "Maintainer" "$(field Maintainer)" '.+ <.+@.+>'
    has "Description" "$(field Description)" '^gestion du personnel'
    depends=$(field Depends)
    # The fonts the reports and messages use, Qt's French texts, groupadd, the linked libraries.
    for dep in fonts-liberation2 fonts-noto-core fonts-dejavu-core fonts-noto-color-emoji qt6-translations-l10n \
               passwd libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 \
               libxlsxwriter4 libpq5 libzip4 libfreexl1 libmdb3; do
        has "Depends" "$depends" "(^|, )$dep( \(|,|$)"
    done
    # A server's backups need its tools.
    has "Recommends" "$(field Recommends)" '(^|, )postgresql-client( \(|,|$)'

    has "dpkg-deb -I" "$(dpkg-deb -I "$deb")" '\*  postinst +#!/bin/sh'
    has "dpkg-deb -I" "$(dpkg-deb -I "$deb")" '\*  postrm +#!/bin/sh'
    control=$work/control
    dpkg-deb -e "$deb" "$control"
    for script in postinst postrm; do
        sh -n "$control/$script" || fail "$script n'est pas un script sh valide"
        hasnt "$script" "$(cat "$control/$script")" '@[A-Z_]+@'
    done
    same "conffiles" "$(cat "$control/conffiles")" "$dir/modeles/frxReportMISSION.json"

    root=$work/root
    dpkg-deb -x "$deb" "$root"
    if command -v desktop-file-validate >/dev/null; then
        out=$(desktop-file-validate "$root/usr/share/applications/$appid.desktop" 2>&1) || fail "desktop-file-validate : $out"
        same "desktop-file-validate" "$out" ""
    else
        echo "desktop-file-validate absent : entrée de menu non validée"
    fi
    if command -v appstreamcli >/dev/null; then
        out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/$appid.metainfo.xml" 2>&1) ||
            fail "appstreamcli validate : $out"
    else
        echo "appstreamcli absent : metainfo non validé"
    fi
    for page in tolve tolve-cli; do
        manual=$root/usr/share/man/man1/$page.1.gz
        source_text=$(zcat "$manual")
        hasnt "page de manuel $page" "$source_text" '@[A-Z_]+@'
        if command -v groff >/dev/null; then
            warnings=$(zcat "$manual" | groff -k -man -Tutf8 -ww -z 2>&1)
            same "groff sur la page de manuel $page" "$warnings" ""
        fi
        if command -v man >/dev/null; then
            text=$(MANWIDTH=80 man -l "$manual" 2>&1)
            has "man -l $page" "$text" "^${page^^}\(1\)"
            has "man -l $page" "$text" '^CODE DE RETOUR$'
            has "man -l $page" "$text" "TOLVE $version"
        fi
    done
    ;;

install)
    [ "$(id -u)" = 0 ] && [ "${TOLVE_PACKAGE_INSTALL:-}" = 1 ] ||
        skip "installer le paquet demande root et TOLVE_PACKAGE_INSTALL=1"
    need runuser useradd userdel groupdel sha256sum unzip
    if dpkg-query -W tolve >/dev/null 2>&1 || [ -e "$dir" ]; then
        skip "un paquet tolve ou $dir existe déjà sur cette machine ; il n'est pas touché"
    fi
    deb=$(package)
    member=tolve-essai
    had_group=no
    getent group tolve >/dev/null && had_group=yes
    cleanup() {
        dpkg -P tolve >/dev/null 2>&1 || true
        rm -rf "$dir"
        userdel "$member" >/dev/null 2>&1 || true
        [ "$had_group" = yes ] || groupdel tolve >/dev/null 2>&1 || true
        rm -rf "$work"
    }
    trap cleanup EXIT
    cd /
    cli=/usr/bin/tolve-cli
    one() { "$cli" query --db "$1" "$2" | tail -n +2; }
    schema="SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)"

    # First installation: the group, the folder it writes in, an empty database.
    out=$(dpkg -i "$deb" 2>&1) || fail "dpkg -i : $out"
    has "dpkg -i" "$out" "base de données vide créée : $dir/TOLVE.mdb"
    same "état du paquet" "$(dpkg-query -W -f '${Status}' tolve)" "install ok installed"
    getent group tolve >/dev/null || fail "le groupe tolve n'a pas été créé"
    same "dossier $dir" "$(stat -c '%U:%G %a' "$dir")" "root:tolve 2775"
    same "$dir/TOLVE.mdb" "$(stat -c '%U:%G %a' "$dir/TOLVE.mdb")" "root:tolve 664"
    "$cli" init "$work/reference.mdb" >/dev/null
    same "schéma de la base créée" "$(one "$dir/TOLVE.mdb" "$schema")" "$(one "$work/reference.mdb" "$schema")"
    same "salariés de la base créée" "$(one "$dir/TOLVE.mdb" "SELECT COUNT(*) FROM SALARIES")" 0
    same "/usr/bin/tolve --version" "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tolve --version)" "tolve $version"
    same "/usr/bin/tolve-cli --version" "$("$cli" --version)" "tolve-cli $version"
    if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tolve >"$work/out" 2>&1; then
        fail "/usr/bin/tolve sans affichage a réussi"
    fi
    has "/usr/bin/tolve sans affichage" "$(cat "$work/out")" 'aucun affichage graphique'

    # The installed tolve-cli on fresh files.
    "$cli" init "$work/vide.mdb" >/dev/null
    same "état mensuel d'une base vide" "$("$cli" statement --db "$work/vide.mdb" --month 3 --year 2026 | wc -l)" 1
    "$cli" init "$work/TOLVE.mdb" --demo >/dev/null
    month=$(date +%-m) year=$(date +%Y)
    rows=$("$cli" statement --db "$work/TOLVE.mdb" --month "$month" --year "$year" | wc -l)
    [ "$rows" -gt 30 ] || fail "état mensuel de la démonstration : $rows lignes"
    "$cli" statement --db "$work/TOLVE.mdb" --month "$month" --year "$year" --pdf "$work/etat.pdf" >/dev/null
    same "état mensuel en PDF" "$(head -c 5 "$work/etat.pdf")" "%PDF-"
    "$cli" export --db "$work/TOLVE.mdb" --year "$year" --months "$month" --out "$work/paie.xlsx" >/dev/null
    has "classeur PC PAIE" "$(unzip -l "$work/paie.xlsx")" 'xl/workbook\.xml'
    number=$(one "$work/TOLVE.mdb" "SELECT N_MISSION FROM MISSION_ORDERS ORDER BY N_MISSION LIMIT 1")
    "$cli" mission --db "$work/TOLVE.mdb" --number "$number" --pdf "$work/ordre.pdf" >/dev/null
    same "ordre de mission en PDF" "$(head -c 5 "$work/ordre.pdf")" "%PDF-"

    # A member of the group writes in the database and in the folder; anyone else cannot.
    useradd --system --no-create-home --shell /usr/sbin/nologin -G tolve "$member"
    runuser -u "$member" -- "$cli" query --db "$dir/TOLVE.mdb" \
        "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('CPT', 'Comptable')" >/dev/null
    if runuser -u nobody -- "$cli" query --db "$dir/TOLVE.mdb" \
        "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('DIR', 'Directeur')" >/dev/null 2>"$work/err"; then
        fail "un utilisateur hors du groupe tolve a écrit dans la base"
    fi
    same "fonctions enregistrées" "$(one "$dir/TOLVE.mdb" "SELECT group_concat(CODE_FO) FROM FONCTIONS")" "CPT"
    runuser -u "$member" -- "$cli" generate "$dir/TOLVE_AutoBackup_20260601_100000.mdb" --employees 20 --months 2 >/dev/null
    same "sauvegarde faite par un membre du groupe" \
        "$(stat -c '%U:%G %a' "$dir/TOLVE_AutoBackup_20260601_100000.mdb")" "$member:tolve 664"
    runuser -u "$member" -- sh -c "umask 002; printf '[DateMemory]\nLastMois=6\nLastAnnee=2026\n' > $dir/date_memory.ini"
    sed -i 's/م\.ش\.ت/ش.ذ.م/' "$dir/modeles/frxReportMISSION.json"   # the company's own letterhead
    data="TOLVE.mdb TOLVE_AutoBackup_20260601_100000.mdb date_memory.ini"
    fingerprint() { (cd "$dir" && sha256sum $data && stat -c '%n %U:%G %a' $data); }
    before=$(fingerprint)
    template=$(sha256sum "$dir/modeles/frxReportMISSION.json")

    # The same package again: the data and the edited template stay byte for byte.
    out=$(dpkg -i "$deb" 2>&1) || fail "seconde installation : $out"
    hasnt "seconde installation" "$out" 'base de données vide créée'
    same "données après la seconde installation" "$(fingerprint)" "$before"
    same "modèle modifié après la seconde installation" "$(sha256sum "$dir/modeles/frxReportMISSION.json")" "$template"
    same "dossier $dir" "$(stat -c '%U:%G %a' "$dir")" "root:tolve 2775"

    # Removing takes the programs away and leaves the data.
    out=$(dpkg -r tolve 2>&1) || fail "dpkg -r : $out"
    for gone in /usr/bin/tolve /usr/bin/tolve-cli "$dir/tolve" "$dir/tolve-cli" /usr/share/applications/$appid.desktop; do
        [ ! -e "$gone" ] || fail "$gone reste après dpkg -r"
    done
    same "données après dpkg -r" "$(fingerprint)" "$before"

    # Purging says what it leaves.
    out=$(dpkg -P tolve 2>&1) || fail "dpkg -P : $out"
    has "dpkg -P" "$out" "restent dans $dir"
    for file in $data; do has "dpkg -P" "$out" "^  $dir/$file\$"; done
    hasnt "dpkg -P" "$out" "modeles"   # the package's own folder goes with it
    [ ! -e "$dir/modeles/frxReportMISSION.json" ] || fail "le modèle reste après dpkg -P"
    dpkg-query -W tolve >/dev/null 2>&1 && fail "dpkg connaît encore le paquet après dpkg -P"
    same "données après dpkg -P" "$(fingerprint)" "$before"

    # Installing where the office's data already is creates nothing and changes nothing.
    out=$(dpkg -i "$deb" 2>&1) || fail "réinstallation : $out"
    hasnt "réinstallation" "$out" 'base de données vide créée'
    same "données après la réinstallation" "$(fingerprint)" "$before"
    same "fonctions après la réinstallation" "$(one "$dir/TOLVE.mdb" "SELECT group_concat(CODE_FO) FROM FONCTIONS")" "CPT"
    ;;

*)
    fail "étape inconnue : $step"
    ;;
esac
echo "ok : $step"
