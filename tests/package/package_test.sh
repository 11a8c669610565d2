#!/usr/bin/env bash
# The Debian package, checked as an administrator would check it: built with CPack, its
# files and metadata read with dpkg-deb, lintian and the desktop's validators, then (as
# root with TOLVE_PACKAGE_INSTALL=1 only) installed, used by two real members of the
# group (one killed in the middle of a transaction), upgraded from a 1.0 package of the
# earlier layout, installed again over the office's data, removed and purged, the
# machine left as it was.
#
# usage: package_test.sh build|contents|metadata|install
# CTest sets TOLVE_BUILD_DIR, TOLVE_SOURCE_DIR, TOLVE_PACKAGE_DIR, TOLVE_VERSION,
# TOLVE_APP_ID and the layout (TOLVE_PROGRAM_DIR, TOLVE_ORIGINALS_DIR, TOLVE_SETTINGS_DIR,
# TOLVE_DATA_DIR). Exit code 77: skipped (a tool is missing, or installing is not allowed).
set -euo pipefail

step=${1:?build, contents, metadata or install}
build=${TOLVE_BUILD_DIR:?}
source=${TOLVE_SOURCE_DIR:?}
pkgdir=${TOLVE_PACKAGE_DIR:?}
version=${TOLVE_VERSION:?}
appid=${TOLVE_APP_ID:?}
programs=${TOLVE_PROGRAM_DIR:?}
originals=${TOLVE_ORIGINALS_DIR:?}
settings=${TOLVE_SETTINGS_DIR:?}
data=${TOLVE_DATA_DIR:?}
old=/opt/tolve   # the 1.0 layout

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
    # Every file with its mode and owner; the office's data is never among them, nothing
    # lies in /opt or /var, and every folder is root's, writable by root only.
    files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k 3)
    expected=$(sort -k 3 <<EOF
-rwxr-xr-x root/root .$programs/tolve
-rwxr-xr-x root/root .$programs/tolve-cli
-rw-r--r-- root/root .$originals/modeles/frxReportMISSION.json
-rw-r--r-- root/root .$settings/modeles/frxReportMISSION.json
-rw-r--r-- root/root .$settings/tolve.ini
-rwxr-xr-x root/root ./usr/bin/tolve
-rwxr-xr-x root/root ./usr/bin/tolve-cli
-rw-r--r-- root/root ./usr/share/applications/$appid.desktop
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/tolve.svg
-rw-r--r-- root/root ./usr/share/metainfo/$appid.metainfo.xml
-rw-r--r-- root/root ./usr/share/man/man1/tolve.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/tolve-cli.1.gz
-rw-r--r-- root/root ./usr/share/doc/tolve/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/tolve/copyright
EOF
)
    same "fichiers du paquet" "$files" "$expected"
    same "dossiers du paquet" "$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ { print $1, $2 }' | sort -u)" "drwxr-xr-x root/root"
    hasnt "fichiers du paquet" "$(dpkg-deb -c "$deb")" 'TOLVE\.mdb|date_memory\.ini|\./opt/|\./var/'

    root=$work/root
    dpkg-deb -x "$deb" "$root"
    for copy in "$originals" "$settings"; do
        cmp -s "$root$copy/modeles/frxReportMISSION.json" "$source/resources/modeles/frxReportMISSION.json" ||
            fail "le modèle de $copy diffère de resources/modeles/frxReportMISSION.json"
    done
    hasnt "tolve.ini livré" "$(grep -v '^;' "$root$settings/tolve.ini")" '[^[:space:]]'
    # --version needs no display.
    same "tolve --version" "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root$programs/tolve" --version)" "tolve $version"
    same "tolve-cli --version" "$("$root$programs/tolve-cli" --version)" "tolve-cli $version"
    # The stripped programs still work from the package's files.
    "$root$programs/tolve-cli" init "$work/essai.mdb" --demo >/dev/null
    has "état mensuel" "$("$root$programs/tolve-cli" statement --db "$work/essai.mdb" --month 3 --year 2026)" '^MATRICULE'
    for program in tolve tolve-cli; do
        launcher=$root/usr/bin/$program
        sh -n "$launcher" || fail "$launcher n'est pas un script sh valide"
        same "lanceur $program" "$(head -1 "$launcher")" "#!/bin/sh"
        has "lanceur $program" "$(cat "$launcher")" '^umask 007$'
        same "lanceur $program" "$(tail -1 "$launcher")" "exec $programs/$program \"\$@\""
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
    hasnt "Maintainer" "$(field Maintainer)" 'localhost'
    has "Description" "$(field Description)" '^gestion du personnel'
    depends=$(field Depends)
    # The fonts the reports and messages use, Qt's French texts, groupadd and adduser, the linked libraries.
    for dep in fonts-liberation2 fonts-noto-core fonts-dejavu-core fonts-noto-color-emoji qt6-translations-l10n \
               passwd adduser libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 \
               libxlsxwriter4 libpq5 libzip4 libfreexl1 libmdb3; do
        has "Depends" "$depends" "(^|, )$dep( \(|,|$)"
    done
    # A server's backups need its tools.
    has "Recommends" "$(field Recommends)" '(^|, )postgresql-client( \(|,|$)'

    control=$work/control
    dpkg-deb -e "$deb" "$control"
    for script in postinst postrm; do
        has "dpkg-deb -I" "$(dpkg-deb -I "$deb")" "\*  $script +#!/bin/sh"
        sh -n "$control/$script" || fail "$script n'est pas un script sh valide"
        hasnt "$script" "$(cat "$control/$script")" '@[A-Z_]+@'
    done
    same "conffiles" "$(cat "$control/conffiles")" "$settings/tolve.ini"$'\n'"$settings/modeles/frxReportMISSION.json"

    # What Debian's checker says of the package: nothing at all.
    command -v lintian >/dev/null || fail "lintian est absent (make deps l'installe)"
    out=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) ||
        fail "lintian :"$'\n'"$out"
    hasnt "lintian" "$out" '^[EW]: '

    root=$work/root
    dpkg-deb -x "$deb" "$root"
    same "journal des modifications" "$(zcat "$root/usr/share/doc/tolve/changelog.gz" | head -1)" \
        "tolve ($version) stable; urgency=medium"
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
        hasnt "page de manuel $page" "$source_text" '@[A-Z_]+@|/opt/'
        has "page de manuel $page" "$source_text" "$data/TOLVE.mdb"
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
    need runuser setpriv useradd userdel groupdel sha256sum unzip
    for path in "$programs" "$settings" "$data" "$old"; do
        [ ! -e "$path" ] || skip "$path existe déjà sur cette machine ; il n'est pas touché"
    done
    dpkg-query -W tolve >/dev/null 2>&1 && skip "un paquet tolve est déjà installé ; il n'est pas touché"
    deb=$(package)
    clerks="tolve-essai-a tolve-essai-b"
    for clerk in $clerks; do
        ! getent passwd "$clerk" >/dev/null || skip "l'utilisateur $clerk existe déjà ; il n'est pas touché"
    done
    had_group=no
    getent group tolve >/dev/null && had_group=yes
    cleanup() {
        dpkg -P tolve >/dev/null 2>&1 || true
        rm -rf "$data" "$old" "$settings"
        for clerk in $clerks; do userdel -f "$clerk" >/dev/null 2>&1 || true; done
        [ "$had_group" = yes ] || groupdel tolve >/dev/null 2>&1 || true
        rm -rf "$work"
    }
    trap cleanup EXIT
    chmod 0755 "$work"
    cd /
    cli=/usr/bin/tolve-cli
    one() { "$cli" query --db "$1" "$2" | tail -n +2; }
    # A command as a member of the group, in this very process (setpriv execs): it can be killed.
    as() { local who=$1; shift; setpriv --reuid="$who" --regid="$who" --init-groups env HOME="$work" "$@"; }
    schema="SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)"
    mode() { stat -c '%U:%G %a' "$1"; }

    # --- A first installation: the group, the data folder closed to others, an empty database.
    out=$(dpkg -i "$deb" 2>&1) || fail "dpkg -i : $out"
    has "dpkg -i" "$out" "base de données vide créée : $data/TOLVE.mdb"
    same "état du paquet" "$(dpkg-query -W -f '${Status}' tolve)" "install ok installed"
    getent group tolve >/dev/null || fail "le groupe tolve n'a pas été créé"
    same "dossier $data" "$(mode "$data")" "root:tolve 2770"
    same "$data/TOLVE.mdb" "$(mode "$data/TOLVE.mdb")" "root:tolve 660"
    same "dossier $programs" "$(mode "$programs")" "root:root 755"
    for program in tolve tolve-cli; do same "$programs/$program" "$(mode "$programs/$program")" "root:root 755"; done
    same "$settings/tolve.ini" "$(mode "$settings/tolve.ini")" "root:tolve 640"
    "$cli" init "$work/reference.mdb" >/dev/null
    same "schéma de la base créée" "$(one "$data/TOLVE.mdb" "$schema")" "$(one "$work/reference.mdb" "$schema")"
    same "/usr/bin/tolve --version" "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tolve --version)" "tolve $version"
    help=$(/usr/bin/tolve --help)
    has "tolve --help" "$help" "^  données   $data/\$"
    has "tolve --help" "$help" "^  réglages  $settings/\$"
    if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tolve >"$work/out" 2>&1; then
        fail "/usr/bin/tolve sans affichage a réussi"
    fi
    has "/usr/bin/tolve sans affichage" "$(cat "$work/out")" 'aucun affichage graphique'

    # The installed tolve-cli on fresh files.
    "$cli" init "$work/TOLVE.mdb" --demo >/dev/null
    month=$(date +%-m) year=$(date +%Y)
    rows=$("$cli" statement --db "$work/TOLVE.mdb" --month "$month" --year "$year" | wc -l)
    [ "$rows" -gt 30 ] || fail "état mensuel de la démonstration : $rows lignes"
    "$cli" statement --db "$work/TOLVE.mdb" --month "$month" --year "$year" --pdf "$work/etat.pdf" >/dev/null
    same "état mensuel en PDF" "$(head -c 5 "$work/etat.pdf")" "%PDF-"
    number=$(one "$work/TOLVE.mdb" "SELECT N_MISSION FROM MISSION_ORDERS ORDER BY N_MISSION LIMIT 1")
    "$cli" mission --db "$work/TOLVE.mdb" --number "$number" --pdf "$work/ordre.pdf" >/dev/null
    same "ordre de mission en PDF" "$(head -c 5 "$work/ordre.pdf")" "%PDF-"

    # Members write the data; nobody else reads it, and no member can touch the programs.
    for clerk in $clerks; do useradd --no-create-home --shell /usr/sbin/nologin -G tolve "$clerk"; done
    as tolve-essai-a "$cli" query --db "$data/TOLVE.mdb" "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('CPT', 'Comptable')" >/dev/null
    if runuser -u nobody -- cat "$data/TOLVE.mdb" >/dev/null 2>&1 || runuser -u nobody -- ls "$data" >/dev/null 2>&1; then
        fail "un utilisateur hors du groupe tolve lit $data"
    fi
    for attempt in "cp /bin/true $programs/intrus" "mv $programs/tolve-cli $programs/ancien" "cp /bin/true $programs/tolve-cli" \
                   "cp /bin/true $settings/tolve.ini"; do
        if as tolve-essai-a sh -c "$attempt" 2>/dev/null; then fail "un membre du groupe a pu faire : $attempt"; fi
    done
    same "fonctions enregistrées" "$(one "$data/TOLVE.mdb" "SELECT group_concat(CODE_FO) FROM FONCTIONS")" "CPT"

    out=$(dpkg -P tolve 2>&1) || fail "dpkg -P : $out"
    rm -rf "$data"

    # --- The 1.0 package, as it was laid out: everything in /opt/tolve, open to every user.
    stage=$work/tolve-1.0
    mkdir -p "$stage/DEBIAN" "$stage$old/modeles" "$stage/usr/bin"
    dpkg-deb -x "$deb" "$work/new"
    cp "$work/new$programs/tolve" "$work/new$programs/tolve-cli" "$stage$old/"   # beside their data, as in 1.0
    cp "$source/resources/modeles/frxReportMISSION.json" "$stage$old/modeles/"
    for program in tolve tolve-cli; do
        printf '#!/bin/sh\numask 002\nexec %s/%s "$@"\n' "$old" "$program" >"$stage/usr/bin/$program"
        chmod 0755 "$stage/usr/bin/$program"
    done
    cat >"$stage/DEBIAN/control" <<EOF
Package: tolve
Version: 1.0
Architecture: $arch
Maintainer: TOLVE <tolve@localhost>
Depends: $(dpkg-deb -f "$deb" Depends)
Description: gestion du personnel
 TOLVE 1.0.
EOF
    echo "$old/modeles/frxReportMISSION.json" >"$stage/DEBIAN/conffiles"
    cat >"$stage/DEBIAN/postinst" <<EOF
#!/bin/sh
set -e
if [ "\$1" = configure ]; then
    getent group tolve >/dev/null || groupadd --system tolve
    chgrp tolve $old && chmod 2775 $old
    if [ ! -e $old/TOLVE.mdb ]; then $old/tolve-cli init $old/TOLVE.mdb >/dev/null; chgrp tolve $old/TOLVE.mdb; chmod 664 $old/TOLVE.mdb; fi
fi
EOF
    chmod 0755 "$stage/DEBIAN/postinst"
    dpkg-deb --root-owner-group --build "$stage" "$work/tolve_1.0.deb" >/dev/null
    out=$(dpkg -i "$work/tolve_1.0.deb" 2>&1) || fail "dpkg -i 1.0 : $out"
    same "$old/TOLVE.mdb de 1.0" "$(mode "$old/TOLVE.mdb")" "root:tolve 664"

    # The office at work under 1.0: a function, backups, the date memory, an export, a
    # report, an edited template, a server setting, and a writer killed in the middle of
    # a transaction, whose journal must go with the database.
    oldcli=/usr/bin/tolve-cli   # the 1.0 launcher, umask 002
    as tolve-essai-a "$oldcli" query --db "$old/TOLVE.mdb" "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('CPT', 'Comptable')" >/dev/null
    as tolve-essai-a sh -c "umask 002; $oldcli generate $old/TOLVE_AutoBackup_20260601_100000.mdb --employees 20 --months 2" >/dev/null
    as tolve-essai-b sh -c "umask 002; printf '[DateMemory]\nLastMois=6\nLastAnnee=2026\n' > $old/date_memory.ini"
    as tolve-essai-b sh -c "umask 002; mkdir -p $old/rapports/missions && echo '{}' > $old/rapports/missions/Ordre.fr3"
    as tolve-essai-b sh -c "umask 002; $oldcli export --db $old/TOLVE_AutoBackup_20260601_100000.mdb --year $year --months $month --out $old/paie.xlsx" >/dev/null
    printf '[Database]\nEngine=postgresql\nConnection=host=serveur dbname=tolve\n' >"$old/tolve.ini"
    ini=$(sha256sum <"$old/tolve.ini")
    sed -i 's/م\.ش\.ت/ش.ذ.م/' "$old/modeles/frxReportMISSION.json"   # the company's own letterhead
    template=$(sha256sum <"$old/modeles/frxReportMISSION.json")
    kill_in_transaction() {   # kill_in_transaction USER DATABASE: a long insert killed once it has written into the file
        local size
        size=$(stat -c %s "$2")
        # exec: the process killed is tolve-cli itself, not a shell around it.
        (exec setpriv --reuid="$1" --regid="$1" --init-groups env HOME="$work" "$cli" query --db "$2" \
            "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) WITH RECURSIVE n(i) AS \
             (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000000) SELECT 'K' || i, 'x' FROM n" >/dev/null 2>&1) &
        local pid=$! waited=0
        until [ -e "$2-journal" ] && [ "$(stat -c %s "$2")" -gt $((size + 4000000)) ]; do
            sleep 0.05
            waited=$((waited + 1))
            [ "$waited" -lt 600 ] || { kill -9 "$pid"; fail "aucun journal n'est apparu à côté de $2"; }
        done
        kill -9 "$pid"
        wait "$pid" 2>/dev/null || true
        [ -e "$2-journal" ] || fail "le journal de la transaction interrompue a disparu"
    }
    kill_in_transaction tolve-essai-a "$old/TOLVE.mdb"
    moved="TOLVE.mdb TOLVE.mdb-journal TOLVE_AutoBackup_20260601_100000.mdb date_memory.ini paie.xlsx rapports/missions/Ordre.fr3"
    fingerprint() { (cd "$1" && sha256sum $moved); }
    before=$(fingerprint "$old")

    # --- The upgrade: the data moves whole, the edited template goes to the settings.
    out=$(dpkg -i "$deb" 2>&1) || fail "mise à jour depuis 1.0 : $out"
    has "mise à jour depuis 1.0" "$out" "déplacé de $old vers $data"
    hasnt "mise à jour depuis 1.0" "$out" 'base de données vide créée'
    [ ! -e "$old" ] || fail "$old reste après la mise à jour : $(ls -la "$old")"
    same "données déplacées" "$(fingerprint "$data")" "$before"
    same "dossier $data" "$(mode "$data")" "root:tolve 2770"
    same "$data/rapports/missions" "$(stat -c '%G %a' "$data/rapports/missions")" "tolve 2770"
    for file in $moved; do
        same "mode de $file" "$(stat -c '%G %a' "$data/$file")" "tolve 660"
    done
    same "modèle modifié" "$(sha256sum <"$settings/modeles/frxReportMISSION.json")" "$template"
    cmp -s "$originals/modeles/frxReportMISSION.json" "$source/resources/modeles/frxReportMISSION.json" ||
        fail "le modèle d'origine a changé"
    same "tolve.ini de 1.0 mis de côté" "$(mode "$settings/tolve.ini.1.0") $(sha256sum <"$settings/tolve.ini.1.0")" "root:root 600 $ini"
    has "mise à jour depuis 1.0" "$out" "tolve.ini.1.0"
    hasnt "tolve.ini livré" "$(grep -v '^;' "$settings/tolve.ini")" '[^[:space:]]'

    # --- Two members in turn: the first killed in a transaction, the second opens the
    # database (rolling it back), writes, and what it writes is the group's alone.
    same "intégrité après la mise à jour" "$(as tolve-essai-b "$cli" query --db "$data/TOLVE.mdb" "PRAGMA integrity_check" | tail -1)" ok
    same "fonctions après la mise à jour" "$(as tolve-essai-b "$cli" query --db "$data/TOLVE.mdb" "SELECT group_concat(CODE_FO) FROM FONCTIONS" | tail -1)" CPT
    kill_in_transaction tolve-essai-a "$data/TOLVE.mdb"
    same "journal laissé" "$(stat -c '%U:%G %a' "$data/TOLVE.mdb-journal")" "tolve-essai-a:tolve 660"
    as tolve-essai-b "$cli" query --db "$data/TOLVE.mdb" "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('DIR', 'Directeur')" >/dev/null
    same "fonctions du second membre" "$(as tolve-essai-a "$cli" query --db "$data/TOLVE.mdb" "SELECT group_concat(CODE_FO, ' ') FROM (SELECT CODE_FO FROM FONCTIONS ORDER BY CODE_FO)" | tail -1)" "CPT DIR"
    same "intégrité après l'arrêt brutal" "$(as tolve-essai-a "$cli" query --db "$data/TOLVE.mdb" "PRAGMA integrity_check" | tail -1)" ok
    [ ! -e "$data/TOLVE.mdb-journal" ] || fail "le journal reste après la reprise"
    as tolve-essai-b "$cli" statement --db "$data/TOLVE.mdb" --month "$month" --year "$year" --pdf "$data/etat-b.pdf" >/dev/null
    same "PDF d'un membre" "$(mode "$data/etat-b.pdf")" "tolve-essai-b:tolve 660"
    chmod 0640 "$data/TOLVE.mdb"
    as tolve-essai-a "$cli" statement --db "$data/TOLVE.mdb" --month "$month" --year "$year" --pdf "$data/etat-a.pdf" >/dev/null
    same "PDF d'une base en 640" "$(mode "$data/etat-a.pdf")" "tolve-essai-a:tolve 640"
    chmod 0660 "$data/TOLVE.mdb"
    rm -f "$data/etat-a.pdf" "$data/etat-b.pdf"
    hasnt "fichiers temporaires" "$(ls -A "$data")" '^\.'

    keep="TOLVE.mdb TOLVE_AutoBackup_20260601_100000.mdb date_memory.ini paie.xlsx rapports/missions/Ordre.fr3"
    state() { (cd "$data" && sha256sum $keep && stat -c '%n %U:%G %a' $keep .); }
    before=$(state)

    # The same package again: the data and the edited template stay byte for byte.
    out=$(dpkg -i "$deb" 2>&1) || fail "seconde installation : $out"
    hasnt "seconde installation" "$out" 'base de données vide créée|déplacé'
    same "données après la seconde installation" "$(state)" "$before"
    same "modèle modifié après la seconde installation" "$(sha256sum <"$settings/modeles/frxReportMISSION.json")" "$template"

    # Removing takes the programs away and leaves the data and the settings.
    out=$(dpkg -r tolve 2>&1) || fail "dpkg -r : $out"
    for gone in /usr/bin/tolve /usr/bin/tolve-cli "$programs" "$originals" /usr/share/applications/$appid.desktop; do
        [ ! -e "$gone" ] || fail "$gone reste après dpkg -r"
    done
    same "données après dpkg -r" "$(state)" "$before"
    [ -e "$settings/tolve.ini" ] || fail "dpkg -r a retiré les réglages"

    # Purging takes the settings and says what data it leaves.
    out=$(dpkg -P tolve 2>&1) || fail "dpkg -P : $out"
    has "dpkg -P" "$out" "restent dans $data"
    for file in TOLVE.mdb TOLVE_AutoBackup_20260601_100000.mdb date_memory.ini paie.xlsx; do
        has "dpkg -P" "$out" "^  $data/$file\$"
    done
    has "dpkg -P" "$out" "^  $data/rapports/\$"
    [ ! -e "$settings" ] || fail "$settings reste après dpkg -P : $(ls -la "$settings")"
    dpkg-query -W tolve >/dev/null 2>&1 && fail "dpkg connaît encore le paquet après dpkg -P"
    same "données après dpkg -P" "$(state)" "$before"

    # Installing where the office's data already is creates nothing and changes nothing.
    out=$(dpkg -i "$deb" 2>&1) || fail "réinstallation : $out"
    hasnt "réinstallation" "$out" 'base de données vide créée'
    same "données après la réinstallation" "$(state)" "$before"
    ;;

*)
    fail "étape inconnue : $step"
    ;;
esac
echo "ok : $step"
