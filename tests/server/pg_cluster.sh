#!/bin/sh
# A throwaway PostgreSQL cluster for the tests: `pg_cluster.sh start DIR` makes it in DIR
# (a user "tolve" trusted on a Unix socket in DIR, no TCP port; the role "tolve_pw", which
# a test creates, must give its password), `stop DIR` ends it and
# removes DIR, `restart DIR [SECONDS]` stops it at once and starts it again. The server
# refuses to run as root, so as root it runs as "nobody".
set -eu
command=$1
dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL est absent : installez postgresql-15 (make deps)." >&2
    exit 1
fi
as_server() {
    if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
stop() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_server "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 ||
            as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}
run_server() {
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=40" start >/dev/null ||
        { cat "$dir/server.log" >&2; exit 1; }
}
case $command in
start)
    stop   # what an interrupted run left behind
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown nobody "$dir"
    chmod 700 "$dir"
    as_server "$bin/initdb" -D "$dir/data" -U tolve --auth=trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; exit 1; }
    # One role must give its password (the tests of the password prompt); all others are trusted.
    as_server sed -i '1i local all tolve_pw scram-sha-256' "$dir/data/pg_hba.conf"
    run_server
    echo "Serveur de test prêt : host=$dir user=tolve"
    ;;
restart)
    # Stopped at once, as a crash or a power cut stops it, then started again after SECONDS.
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
    sleep "${3:-1}"
    run_server
    ;;
stop)
    stop
    ;;
*)
    echo "usage : pg_cluster.sh start|stop|restart DIR [SECONDS]" >&2
    exit 2
    ;;
esac
