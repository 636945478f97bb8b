#!/usr/bin/env bash
# Throwaway MariaDB server for tests: private data folder, private socket,
# loopback port, random password. Never reads /etc/mysql, never touches the
# system's own service (/var/lib/mysql, /run/mysqld, port 3306).
#
#   testdb.sh start [DIR]          prints DIR; DIR/env holds the connection settings
#                                  (without DIR a new folder under TMPDIR, or
#                                  under /tmp where the socket's path would
#                                  not fit below TMPDIR); refuses a DIR whose
#                                  server runs
#   testdb.sh stop DIR             stops that server by its own pid, removes DIR
#   testdb.sh halt DIR             stops that server, keeps DIR with its data
#   testdb.sh restart DIR          starts a halted server again (same data,
#                                  socket and password, a fresh TCP port)
#   testdb.sh fixture-start STATE  CTest fixture: start a server unless one is
#                                  already given by TESTDB_DIR; STATE records it
#   testdb.sh fixture-stop STATE   CTest fixture: stop what fixture-start started
#
# A start takes the port TESTDB_PORT where the caller sets it, else (and a
# restart always) a free port that no outgoing connection can be given
# meanwhile: one below the range the kernel takes the ports of outgoing
# connections from (net.ipv4.ip_local_port_range) and above 1024, or above
# that range where nothing lies below it. A server that finds its chosen
# port taken all the same (its log says the address is in use) is started
# again on another such port, 5 tries at most; one on TESTDB_PORT is not.
# A start that fails shows the server's log of it on standard error.
#
# A DIR may be relative: it is taken from the current folder. A stop sends
# TERM, and KILL when the server still runs TESTDB_STOP_WAIT seconds later
# (default 15); a server gone by then is stopped all the same. Signals go
# only to DIR's own server, the process of DIR/server.pid whose command line
# names DIR/data as its data folder: a pid that another program has been
# given since (pids are reused) is left alone, and the server counts as
# stopped.
#
# Needs: mariadb-server (mariadbd, mariadb-install-db), mariadb-client (mariadb),
# python3 (free ports).
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# The longest path of a Unix socket (108 bytes with the closing zero).
socket_path_max=107
# How long a start waits for the server to answer: far longer than a
# loaded machine takes (a few seconds at most).
ready_wait=180
# How many ports of its own choosing a start tries when the server finds
# each one taken.
port_tries=5

# The length of a text in bytes (not characters).
bytes() {
    local LC_ALL=C
    echo "${#1}"
}

# DIR as an absolute path (it need not exist yet).
absolute() {
    case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
    esac
}

# The folder a start makes its own in: TMPDIR (absolute) where the socket's
# path below it fits and it is a folder that can be written, else /tmp.
server_parent() {
    local t
    t=$(absolute "${TMPDIR:-/tmp}")
    t=${t%/}
    # $t/testdb.XXXXXX/mysqld.sock
    if [ -n "$t" ] && [ -d "$t" ] && [ -w "$t" ] && [ $(( $(bytes "$t") + 26 )) -le $socket_path_max ]; then
        printf '%s\n' "$t"
    else
        printf '/tmp\n'
    fi
}

# A stopped mariadbd whose start script has exited is an orphan: PID 1 reaps it
# up to ~1 s later, and kill -0 still succeeds on the zombie. Count Z as gone.
# A process reaped while it is looked at is gone too: its status can no
# longer be read.
alive() {
    local state
    state=$(grep -m 1 '^State:' "/proc/$1/status" 2>/dev/null) && [[ $state != State:*Z* ]]
}

# Whether process $1 is the server of $base: it runs and its command line
# names $base/data as its data folder (any spelling of that path).
ours() {
    case "$1" in '' | *[!0-9]*) return 1 ;; esac
    alive "$1" || return 1
    local arg
    while IFS= read -r -d '' arg; do
        case "$arg" in --datadir=*) [ "${arg#--datadir=}" -ef "$base/data" ] && return 0 ;; esac
    done 2>/dev/null <"/proc/$1/cmdline"
    return 1
}

# Whether the server that process $1 was is still there: it is ours, or it
# is ending (a process that has let its memory go shows an empty command
# line until it is a zombie, its files still open meanwhile).
there() {
    ours "$1" && return 0
    alive "$1" || return 1
    local c=""
    IFS= read -r -n 1 -d '' c 2>/dev/null <"/proc/$1/cmdline" || true
    [ -z "$c" ]
}

# Starts mariadbd on the data of $base (socket and files of the variables
# set by the caller) on port $port, or where $port is empty on a port of its
# own choosing (free_port), and waits until it answers; records its pid.
# A server on a chosen port that exits because that port was taken
# meanwhile is started again on another one.
run_server() {
    local choose="" tried=()
    [ -n "$port" ] || choose=yes
    while :; do
        if [ -n "$choose" ]; then port=$(free_port "${tried[@]}"); tried+=("$port"); fi
        log_start=$(stat -c %s "$log" 2>/dev/null || echo 0)
        launch_server
        [ -z "$answered" ] || return 0
        if [ -z "$choose" ] || ! port_taken; then
            echo "mariadbd exited before it answered; its log of this start follows" >&2
        elif [ "${#tried[@]}" -lt $port_tries ]; then
            echo "mariadbd found its port $port taken; starting it again on another port" >&2
            continue
        else
            echo "mariadbd found its port taken on each of ${#tried[@]} tries (ports ${tried[*]});" \
                "its log of the last start follows" >&2
        fi
        this_log >&2; exit 1
    done
}

# One start of mariadbd for run_server: $answered is empty where the server
# exited before it answered; one that runs but does not answer in time is
# stopped, and the script ends.
launch_server() {
    answered=""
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

    # Until it answers, it ends, or the wait is over.
    local start=$SECONDS answer=""
    until answer=$(mariadb-admin --no-defaults --socket="$sock" -uroot --silent ping 2>&1); do
        alive "$pid" || return 0
        if [ $(( SECONDS - start )) -ge $ready_wait ]; then
            echo "mariadbd $pid runs but did not answer within $ready_wait s (last answer to a ping:" \
                "${answer:-none}); stopping it; its log of this start follows" >&2
            this_log >&2; halt_server; exit 1
        fi
        sleep 0.1
    done
    answered=yes
}

# Whether the server's log of this start says that it could not bind its
# TCP port because another socket has it (EADDRINUSE, error 98), as in
#   [ERROR] Can't start server: Bind on TCP/IP port. Got error: 98: Address already in use
port_taken() {
    this_log | grep -Eq 'Bind on TCP/IP port.*(error: 98:|Address already in use)'
}

# What the server's log gained since its last start began ($log_start bytes).
this_log() {
    tail -c +$(( log_start + 1 )) "$log" 2>/dev/null || true
}

# Stops the server of $base/server.pid (TERM, then KILL after
# TESTDB_STOP_WAIT seconds) and waits until it is gone. A server that is
# gone before a signal reaches it is stopped as well, and so is one whose
# pid is another program's by now: each signal is sent only after the
# process has been seen to be this server (ours), the KILL too.
halt_server() {
    local wait=${TESTDB_STOP_WAIT:-15}
    pid=$(cat "$base/server.pid")
    ours "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null || { there "$pid" || return 0; echo "cannot signal mariadbd $pid" >&2; return 1; }
    local start=$SECONDS
    while there "$pid" && [ $(( SECONDS - start )) -lt "$wait" ]; do sleep 0.05; done
    there "$pid" || return 0
    echo "mariadbd $pid still running after $wait s; sending KILL" >&2
    # The pid may have been given to another program while this waited.
    if ours "$pid"; then
        kill -KILL "$pid" 2>/dev/null || { there "$pid" || return 0; echo "cannot signal mariadbd $pid" >&2; return 1; }
    fi
    # KILL cannot be ignored: the process is gone as soon as the kernel has
    # taken it down (then only a zombie, which counts as gone, until reaped).
    start=$SECONDS
    while there "$pid"; do
        if [ $(( SECONDS - start )) -ge 60 ]; then
            echo "mariadbd $pid still there 60 s after KILL: $(grep '^State' "/proc/$pid/status" 2>/dev/null)" >&2
            return 1
        fi
        sleep 0.05
    done
}

# A free loopback port (nothing has it bound) other than 3306 (the system's
# own server) and the ports given as arguments. The kernel gives outgoing
# connections ports of ip_local_port_range, and one of them could take a
# port in there between this check and the server's bind: this port lies
# outside that range, below it and above 1024, else above it. Where none
# outside is free, any free port (the start tries another where the server
# finds it taken by then).
free_port() {
    python3 - "$@" <<'PY'
import random, socket, sys
try:
    with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
        low, high = map(int, f.read().split())
except (OSError, ValueError):
    low, high = 32768, 60999
avoid = {3306, *map(int, sys.argv[1:])}
ports = [p for p in range(1025, low) if p not in avoid] or \
        [p for p in range(high + 1, 65536) if p not in avoid]
random.shuffle(ports)
for p in ports[:200] + [0]:
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", p))
        print(s.getsockname()[1])
        break
    except OSError:
        pass
    finally:
        s.close()
PY
}

cmd=${1:-}
case "$cmd" in
start)
    # Keep the socket path short: a Unix socket path has a 107-byte limit.
    base=${2:-$(mktemp -d "$(server_parent)/testdb.XXXXXX")}
    base=$(absolute "$base")
    # A second server on the same data would break the first one's files,
    # and a stop of the second would remove them under the first.
    if [ -f "$base/server.pid" ] && ours "$(cat "$base/server.pid")"; then
        echo "a server runs in $base already (pid $(cat "$base/server.pid")); stop or halt it first" >&2; exit 1
    fi
    mkdir -p "$base"; chmod 700 "$base"
    base=$(cd "$base" && pwd)
    # A start that fails leaves no folder of its own behind (the logs that
    # say why have gone to standard error).
    [ -n "${2:-}" ] || trap 'rm -rf "$base"' EXIT
    data=$base/data sock=$base/mysqld.sock pidf=$base/mysqld.pid log=$base/mysqld.err
    if [ "$(bytes "$sock")" -gt $socket_path_max ]; then
        echo "the socket's path $sock is longer than $socket_path_max bytes; give a shorter DIR" >&2; exit 1
    fi
    port=${TESTDB_PORT:-}   # empty: run_server chooses one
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

    mariadb --no-defaults --socket="$sock" -uroot <<SQL || { halt_server; exit 1; }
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
    base=$(absolute "${2:?usage: testdb.sh $cmd DIR}")
    [ -f "$base/server.pid" ] || { echo "no server.pid in $base" >&2; exit 1; }
    halt_server
    [ "$cmd" = halt ] || rm -rf "$base"
    ;;
restart)
    base=$(absolute "${2:?usage: testdb.sh restart DIR}")
    [ -f "$base/env" ] || { echo "no env in $base" >&2; exit 1; }
    halt_server
    # shellcheck disable=SC1091
    . "$base/env"
    # A fresh TCP port: while the server was away another program may have
    # been given its old one (clients that must keep their settings across a
    # restart connect through the socket).
    data=$base/data sock=$TESTDB_SOCKET pidf=$base/mysqld.pid log=$base/mysqld.err port=""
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
    # The server outlives the set-up test: its folder goes in the run's own
    # temporary folder, not in the test's (isolated.sh removes that one).
    dir=$(TMPDIR=${KROVEL_RUN_TMPDIR:-${TMPDIR:-/tmp}} "$self" start)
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
