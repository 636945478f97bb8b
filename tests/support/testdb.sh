#!/usr/bin/env bash
# Throwaway MariaDB server for tests: private data folder, private socket,
# loopback port, random password. Never reads /etc/mysql, never touches the
# system's own service (/var/lib/mysql, /run/mysqld, port 3306).
#
#   testdb.sh start [DIR]          prints DIR; DIR/env holds the connection settings
#   testdb.sh stop DIR             stops that server by its own pid, removes DIR
#   testdb.sh halt DIR             stops that server, keeps DIR with its data
#   testdb.sh restart DIR          starts a halted server again (same data,
#                                  socket and password, a fresh TCP port)
#   testdb.sh fixture-start STATE  CTest fixture: start a server unless one is
#                                  already given by TESTDB_DIR; STATE records it
#   testdb.sh fixture-stop STATE   CTest fixture: stop what fixture-start started
#
# Needs: mariadb-server (mariadbd, mariadb-install-db), mariadb-client (mariadb).
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# A stopped mariadbd whose start script has exited is an orphan: PID 1 reaps it
# up to ~1 s later, and kill -0 still succeeds on the zombie. Count Z as gone.
alive() {
    [ -e "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

# Starts mariadbd on the data of $base (socket, port and files of the
# variables set by the caller) and waits until it answers; records its pid.
run_server() {
    # Speed options are for throwaway data only (no durability).
    mariadbd --no-defaults --user=root --datadir="$data" \
        --socket="$sock" --port="$port" --bind-address=127.0.0.1 \
        --pid-file="$pidf" --log-error="$log" --tmpdir="$base" \
        --skip-name-resolve --skip-log-bin --skip-host-cache \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
        --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
        --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 \
        --innodb-flush-method=nosync --sync-frm=0 \
        </dev/null >/dev/null 2>&1 &
    pid=$!
    echo "$pid" >"$base/server.pid"

    for _ in $(seq 1 600); do
        if mariadb-admin --no-defaults --socket="$sock" -uroot --silent ping >/dev/null 2>&1; then
            break
        fi
        if ! alive "$pid"; then
            echo "mariadbd exited; log follows" >&2; cat "$log" >&2; exit 1
        fi
        sleep 0.1
    done
    mariadb-admin --no-defaults --socket="$sock" -uroot --silent ping >/dev/null \
        || { echo "mariadbd not ready after 60 s" >&2; cat "$log" >&2; kill "$pid"; exit 1; }
}

# Stops the server of $base/server.pid (TERM, then KILL after 15 s).
halt_server() {
    pid=$(cat "$base/server.pid")
    if alive "$pid"; then
        kill -TERM "$pid"
        for _ in $(seq 1 300); do alive "$pid" || break; sleep 0.05; done
        if alive "$pid"; then
            echo "mariadbd $pid still running after 15 s; sending KILL" >&2
            kill -KILL "$pid"
        fi
    fi
}

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

cmd=${1:-}
case "$cmd" in
start)
    # Keep the socket path short: a Unix socket path has a 107-byte limit.
    base=${2:-$(mktemp -d /tmp/testdb.XXXXXX)}
    mkdir -p "$base"; chmod 700 "$base"
    base=$(cd "$base" && pwd)
    # A start that fails leaves no folder of its own behind (the logs that
    # say why have gone to standard error).
    [ -n "${2:-}" ] || trap 'rm -rf "$base"' EXIT
    data=$base/data sock=$base/mysqld.sock pidf=$base/mysqld.pid log=$base/mysqld.err
    port=${TESTDB_PORT:-$(free_port)}
    db=${TESTDB_NAME:-krovel_test}
    user=${TESTDB_USER:-krovel_test}
    pass=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')   # fresh on every start

    # --force: minimal containers and chroots often have no /etc/hosts, and
    # without it the script refuses a host whose name does not resolve, even
    # under --skip-name-resolve (the server only listens on loopback anyway).
    # --tmpdir: a starting server removes the temporary tables it finds in its
    # tmpdir, so two installs sharing /tmp can break each other.
    mariadb-install-db --no-defaults --user=root --datadir="$data" \
        --auth-root-authentication-method=socket --skip-test-db \
        --skip-name-resolve --force --tmpdir="$base" >"$base/install.log" 2>&1 \
        || { cat "$base/install.log" >&2; exit 1; }

    run_server

    mariadb --no-defaults --socket="$sock" -uroot <<SQL || { kill "$pid"; exit 1; }
CREATE DATABASE \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER '$user'@'localhost' IDENTIFIED BY '$pass';
CREATE USER '$user'@'127.0.0.1' IDENTIFIED BY '$pass';
GRANT ALL PRIVILEGES ON \`$db\`.* TO '$user'@'localhost', '$user'@'127.0.0.1';
-- scratch databases of single tests: ${db}_<anything>
GRANT ALL PRIVILEGES ON \`${db}\\_%\`.* TO '$user'@'localhost', '$user'@'127.0.0.1';
SQL

    umask 077
    cat >"$base/env" <<ENV
TESTDB_DIR=$base
TESTDB_PID=$pid
TESTDB_SOCKET=$sock
TESTDB_HOST=127.0.0.1
TESTDB_PORT=$port
TESTDB_NAME=$db
TESTDB_USER=$user
TESTDB_PASSWORD=$pass
ENV
    trap - EXIT
    echo "$base"
    ;;
stop|halt)
    base=${2:?usage: testdb.sh $cmd DIR}
    [ -f "$base/server.pid" ] || { echo "no server.pid in $base" >&2; exit 1; }
    halt_server
    [ "$cmd" = halt ] || rm -rf "$base"
    ;;
restart)
    base=${2:?usage: testdb.sh restart DIR}
    [ -f "$base/env" ] || { echo "no env in $base" >&2; exit 1; }
    halt_server
    # shellcheck disable=SC1091
    . "$base/env"
    # A fresh TCP port: while the server was away another program may have
    # been given its old one (clients that must keep their settings across a
    # restart connect through the socket).
    data=$base/data sock=$TESTDB_SOCKET pidf=$base/mysqld.pid log=$base/mysqld.err port=$(free_port)
    run_server
    sed -i "s/^TESTDB_PORT=.*/TESTDB_PORT=$port/; s/^TESTDB_PID=.*/TESTDB_PID=$pid/" "$base/env"
    ;;
fixture-start)
    state=${2:?usage: testdb.sh fixture-start STATE}
    # A server left by an earlier start (ctest --repeat runs the set-up again
    # without its clean-up) is stopped, not forgotten.
    if [ -f "$state" ]; then "$self" stop "$(cat "$state")" || true; fi
    rm -f "$state"
    if [ -n "${TESTDB_DIR:-}" ]; then
        echo "using the server of TESTDB_DIR=$TESTDB_DIR"
        exit 0
    fi
    dir=$("$self" start)
    echo "$dir" >"$state"
    echo "started a private server in $dir"
    ;;
fixture-stop)
    state=${2:?usage: testdb.sh fixture-stop STATE}
    [ -f "$state" ] || exit 0
    "$self" stop "$(cat "$state")"
    rm -f "$state"
    ;;
*)
    echo "usage: $0 start [DIR] | stop DIR | halt DIR | restart DIR | fixture-start STATE | fixture-stop STATE" >&2; exit 2 ;;
esac
