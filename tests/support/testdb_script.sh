#!/usr/bin/env bash
# The test server script's own edges, against stub server programs (no
# MariaDB is started): where start makes its folder (under TMPDIR where the
# socket's path fits, else /tmp), relative folders given to every command,
# a start refused on the folder of a running server, a recorded pid that is
# another program's by now left alone by stop, halt and restart, and a stop
# whose server ignores TERM and is gone, or whose pid is another program's,
# just before the KILL is sent - a stop all the same, with the folder
# removed, and no KILL to the other program. Exits 77 (skipped) where the
# last cannot be arranged: it needs to see the stop wait in a write to its
# standard error (/proc/PID/wchan or /proc/PID/syscall).
set -euo pipefail
script=$(cd "$(dirname "$0")" && pwd)/testdb.sh
work=$(mktemp -d)
stub_pids=()
cleanup() {
    local p
    for p in "${stub_pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# A server run by the stubs: mariadbd notes its start in its log and sleeps
# until it gets TERM, its arguments kept on its command line; the installer
# counts its runs in the data folder; every ping answers, the client takes
# its statements.
stubs=$work/stubs
mkdir "$stubs"
cat >"$stubs/mariadbd" <<'STUB'
#!/usr/bin/env bash
for a in "$@"; do case "$a" in --log-error=*) echo "stub mariadbd $$ started" >>"${a#--log-error=}" ;; esac; done
exec python3 -c 'import time; time.sleep(600)' "$@"
STUB
cat >"$stubs/mariadb-install-db" <<'STUB'
#!/bin/sh
for a in "$@"; do case "$a" in --datadir=*) mkdir -p "${a#--datadir=}"; echo run >>"${a#--datadir=}/installs" ;; esac; done
STUB
printf '#!/bin/sh\nexit 0\n' >"$stubs/mariadb-admin"
printf '#!/bin/sh\ncat >/dev/null\n' >"$stubs/mariadb"
chmod +x "$stubs"/*
export PATH=$stubs:$PATH
unset TESTDB_DIR TESTDB_PID TESTDB_SOCKET TESTDB_HOST TESTDB_PORT TESTDB_NAME TESTDB_USER \
      TESTDB_PASSWORD

setting() { sed -n "s/^$2=//p" "$1/env"; }
running() { [ -e "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

# Starts with the given TMPDIR (from the folder $work), checks that the
# folder begins with Want and that the socket is in it, and stops it again.
start_under() {
    local tmpdir=$1 want=$2 dir pid
    dir=$(cd "$work" && TMPDIR=$tmpdir bash "$script" start)
    case "$dir" in "$want"/testdb.*) ;; *) fail "TMPDIR=$tmpdir: the server's folder is $dir, not in $want" ;; esac
    [ "$(setting "$dir" TESTDB_SOCKET)" = "$dir/mysqld.sock" ] || fail "TMPDIR=$tmpdir: socket $(setting "$dir" TESTDB_SOCKET)"
    pid=$(setting "$dir" TESTDB_PID)
    running "$pid" || fail "TMPDIR=$tmpdir: no server $pid"
    bash "$script" stop "$dir"
    [ ! -e "$dir" ] || fail "TMPDIR=$tmpdir: $dir is still there after stop"
    ! running "$pid" || fail "TMPDIR=$tmpdir: server $pid still runs after stop"
}

mkdir -p "$work/tmp" "$work/rel"
start_under "$work/tmp" "$work/tmp"
start_under rel "$work/rel"
# A socket path below this one would be longer than 107 bytes.
long=$work/$(printf 'l%.0s' $(seq 1 100))
mkdir "$long"
start_under "$long" /tmp
start_under "$work/missing" /tmp

# Relative folders for start, halt, restart and stop.
(
    cd "$work"
    dir=$(bash "$script" start db)
    [ "$dir" = "$work/db" ] || fail "start db printed $dir"
    first=$(setting db TESTDB_PID)
    bash "$script" halt db
    ! running "$first" || fail "halt db left server $first"
    bash "$script" restart db
    second=$(setting db TESTDB_PID)
    [ "$second" != "$first" ] && running "$second" || fail "restart db: no new server (pid $second)"
    [ "$(grep -c 'stub mariadbd .* started' db/mysqld.err)" = 2 ] || fail "restart db: log $(cat db/mysqld.err)"
    bash "$script" stop db
    [ ! -e db ] || fail "stop db left the folder"
    ! running "$second" || fail "stop db left server $second"
)


# A second start on the folder of a running server is refused: the server,
# its pid file and its data stay as they were, and a stop then stops it
# (not a second server, with the folder removed under the first).
(
    cd "$work"
    bash "$script" start live >/dev/null
    first=$(cat live/server.pid)
    if bash "$script" start live >/dev/null 2>"$work/second.err"; then fail "a second start of live succeeded"; fi
    grep -qF "a server runs in $work/live already (pid $first)" "$work/second.err" \
        || fail "second start of live: $(cat "$work/second.err")"
    [ "$(cat live/server.pid)" = "$first" ] || fail "second start of live: server.pid $(cat live/server.pid), was $first"
    running "$first" || fail "second start of live: server $first gone"
    [ "$(grep -c run live/data/installs)" = 1 ] || fail "second start of live ran the installer over its data"
    bash "$script" stop live
    ! running "$first" || fail "stop live left server $first"
    [ ! -e live ] || fail "stop live left the folder"
)

# The server has gone and its pid is another program's by now: stop, halt
# and restart leave that program alone and count the server as stopped.
for cmd in stop halt restart; do
    dir=$work/reused-$cmd
    bash "$script" start "$dir" >/dev/null
    bash "$script" halt "$dir"
    sleep 600 &
    other=$!
    stub_pids+=("$other")
    echo "$other" >"$dir/server.pid"
    bash "$script" "$cmd" "$dir" || fail "$cmd with another program's pid failed"
    running "$other" || fail "$cmd signalled another program ($other)"
    case "$cmd" in
    stop) [ ! -e "$dir" ] || fail "stop left $dir" ;;
    halt) [ -d "$dir/data" ] || fail "halt removed $dir/data" ;;
    restart)
        server=$(cat "$dir/server.pid")
        [ "$server" != "$other" ] && running "$server" || fail "restart started no server (pid $server)"
        bash "$script" stop "$dir"
        ! running "$server" || fail "stop after restart left server $server" ;;
    esac
done

# Stands in for a mariadbd that ignores TERM: its data folder on its command
# line, it makes READY once set; on USR1 it becomes another program of the
# same pid (sleep), as a process given the pid again would be.
fake_server='
import os, signal, sys
signal.signal(signal.SIGTERM, signal.SIG_IGN)
signal.signal(signal.SIGUSR1, lambda *_: os.execvp("sleep", ["sleep", "600"]))
open(sys.argv[1], "w").close()
while True:
    signal.pause()
'

# Stops the folder $work/NAME, whose server (pid in $server) ignores TERM:
# the stop is held in its write of "sending KILL" to a full pipe, and
# meanwhile MEANWHILE runs with the server's pid. The stop must succeed,
# after it came to the KILL, and remove the folder.
held_stop() {
    local name=$1 meanwhile=$2 dir=$work/$1 errors=$work/$1.errors stopper held since drain rc
    mkdir -p "$dir/data"
    python3 -c "$fake_server" "$dir/ready" --datadir="$dir/data" &
    server=$!
    stub_pids+=("$server")
    until [ -e "$dir/ready" ]; do running "$server" || fail "$name: the stand-in server ended"; sleep 0.05; done
    echo "$server" >"$dir/server.pid"
    mkfifo "$errors"
    exec 3<>"$errors"
    python3 - "$errors" <<'PY'
import os, sys
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK)
for size in (4096, 1):
    try:
        while True:
            os.write(fd, b"." * size)
    except BlockingIOError:
        pass
PY
    TESTDB_STOP_WAIT=1 bash "$script" stop "$dir" >/dev/null 2>"$errors" &
    stopper=$!
    # Held: asleep in a write (x86-64 and arm64 numbers), its only one that can
    # wait (standard output is /dev/null). 120 s at most.
    held="" since=$SECONDS
    while [ $(( SECONDS - since )) -lt 120 ] && running "$stopper"; do
        case "$(cat "/proc/$stopper/wchan" 2>/dev/null)" in *pipe_write) held=yes; break ;; esac
        if grep -Eq '^(1|64) ' "/proc/$stopper/syscall" 2>/dev/null; then held=yes; break; fi
        sleep 0.1
    done
    if [ -z "$held" ]; then
        kill -KILL "$server" 2>/dev/null || true
        cat <&3 >/dev/null & drain=$!
        wait "$stopper" || true
        kill "$drain" 2>/dev/null || true
        echo "the stop was not seen waiting in its write to standard error: skipped (the other checks passed)"
        exit 77
    fi
    "$meanwhile" "$server"
    cat <&3 >"$errors.out" &
    drain=$!
    rc=0
    wait "$stopper" || rc=$?
    kill "$drain"
    exec 3>&-
    grep -q "still running after 1 s; sending KILL" "$errors.out" || fail "$name: the stop did not come to the KILL"
    [ "$rc" = 0 ] || fail "$name: the stop failed ($rc): $(tr -d . <"$errors.out")"
    [ ! -e "$dir" ] || fail "$name: $dir is still there after stop"
}

# The server is gone (ended and reaped) after the stop has found it still
# running and before it sends KILL.
gone() {
    kill -KILL "$1"
    wait "$1" 2>/dev/null || true
    ! [ -e "/proc/$1" ] || fail "server $1 still there after KILL"
}
held_stop race gone

# Its pid is another program's by then: that program gets no KILL.
replaced() {
    kill -USR1 "$1"
    until [ "$(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null)" = "sleep 600 " ]; do
        running "$1" || fail "server $1 ended instead of becoming another program"
        sleep 0.05
    done
}
held_stop replaced replaced
running "$server" || fail "the stop sent KILL to another program ($server)"
echo "the server's folder under TMPDIR where its socket fits, relative folders, a second start refused," \
    "another program's pid left alone, and a server gone or replaced before the KILL: all as they should be"
