#!/bin/sh
# A throwaway CUPS scheduler for the printing tests: `cups_scheduler.sh start DIR` runs
# one in DIR (a Unix socket DIR/cups.sock, no network, no sharing) with two queues on
# the virtual PDF printer of Debian's cups-pdf: "TolvePdf", whose printed files land in
# DIR/out, and "TolveRefus", the default, which refuses every job. `stop DIR` ends it and
# removes DIR.
#
# cups-pdf reads where to write from /etc/cups alone: the scheduler runs in a mount
# namespace of its own where a file of DIR takes the place of /etc/cups/cups-pdf.conf, so
# nothing outside DIR changes. Where namespaces are not allowed (a container), the queues
# name a configuration of their own, /etc/cups/cups-pdf-<name of DIR>.conf, which `stop`
# removes. The backend runs as root only, so the scheduler needs root too; without it
# the scheduler is not started, DIR/unavailable says why and the printing tests are skipped.
set -eu
command=$1
dir=$2

instance=tolve-$(basename "$dir")
instance_conf=/etc/cups/cups-pdf-$instance.conf

stop() {
    [ -f "$dir/instance" ] && rm -f "$instance_conf"
    if [ -f "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        kill "$pid" 2>/dev/null || true
        # The scheduler lets its jobs end before it goes.
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}

unavailable() {
    mkdir -p "$dir"
    echo "$1" >"$dir/unavailable"
    echo "Imprimante de test indisponible : $1"
    exit 0
}

case $command in
start)
    stop   # what an interrupted run left behind
    [ "$(id -u)" = 0 ] || unavailable "le pilote cups-pdf ne fonctionne que sous root"
    for tool in cupsd lpadmin cupsreject; do
        command -v "$tool" >/dev/null 2>&1 || { echo "CUPS est absent : installez cups (make deps)." >&2; exit 1; }
    done
    [ -x /usr/lib/cups/backend/cups-pdf ] || { echo "L'imprimante PDF est absente : installez printer-driver-cups-pdf (make deps)." >&2; exit 1; }
    ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd 2>/dev/null || ls /usr/share/ppd/cups-pdf/*.ppd | head -n 1)
    mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out" "$dir/pdf-spool"
    # The filters run as the scheduler's user "lp": they go through DIR, they write nowhere in it.
    chmod 755 "$dir"
    chmod 700 "$dir/out"
    cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
WebInterface No
LogLevel warn
DefaultAuthType None
MaxLogSize 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
EOF
    cat >"$dir/cups-pdf.conf" <<EOF
Out $dir/out
AnonDirName $dir/out
Spool $dir/pdf-spool
Log $dir/log
Grp root
UserUMask 0077
LogType 3
EOF
    uri=cups-pdf:/
    if unshare --mount --propagation private sh -c "mount --bind '$dir/cups-pdf.conf' /etc/cups/cups-pdf.conf" 2>/dev/null; then
        # The scheduler in its own mount namespace, the configuration of DIR in place of the system's.
        nohup unshare --mount --propagation private sh -c \
            "mount --bind '$dir/cups-pdf.conf' /etc/cups/cups-pdf.conf && exec cupsd -f -c '$dir/cupsd.conf' -s '$dir/cups-files.conf'" \
            >"$dir/log/cupsd.out" 2>&1 &
    else
        cp "$dir/cups-pdf.conf" "$instance_conf"
        touch "$dir/instance"
        uri=cups-pdf:/$instance
        nohup cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    fi
    echo $! >"$dir/cupsd.pid"
    for _ in $(seq 1 50); do [ -S "$dir/cups.sock" ] && break; sleep 0.2; done
    if [ ! -S "$dir/cups.sock" ]; then
        reason=$(cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -n 3)
        rm -f "$dir/cupsd.pid"
        unavailable "le serveur d'impression de test n'a pas démarré ($reason)"
    fi
    export CUPS_SERVER="$dir/cups.sock"
    # The PDF reaches the virtual printer as PostScript: made by poppler's cairo renderer, the
    # text of the printed file can be read back as the program wrote it.
    for queue in TolvePdf TolveRefus; do
        lpadmin -p "$queue" -E -v "$uri" -P "$ppd" -o printer-is-shared=false -o pdftops-renderer-default=pdftocairo 2>/dev/null
    done
    cupsreject -r "refusé pour les essais" TolveRefus
    # The system's default is the queue that refuses: a print that reaches TolvePdf went
    # where the dialog sent it.
    lpadmin -d TolveRefus
    echo "Serveur d'impression de test prêt : CUPS_SERVER=$dir/cups.sock"
    ;;
stop)
    stop
    ;;
*)
    echo "usage : cups_scheduler.sh start|stop DIR" >&2
    exit 2
    ;;
esac
