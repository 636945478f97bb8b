#!/usr/bin/env bash
# The test server script's own edges, against stub server programs (no
# MariaDB is started): where start makes its folder (under TMPDIR where the
# socket's path fits, else /tmp), relative folders given to every command,
# a start refused on the folder of a running server, a recorded pid that is
# another program's by now left alone by stop, halt and restart, the ports
# that starts and restarts choose (outside the range of outgoing
# connections' ports, and another one where the server finds its port
# taken, a few times at most; TESTDB_PORT kept as given), and a stop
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

# A server run by the stubs, as the real one runs: mariadbd notes its start
# and its port in its log, then sleeps until it gets TERM, its arguments
# kept on its command line; once it is that process it listens on its
# --socket (and removes it when it ends), and only then does a ping answer.
# Where $stubs/fails says "COUNT port" (or "COUNT socket"), the next COUNT
# starts find their TCP port (or Unix socket) taken instead: they write the
# real server's lines about it to the log and exit. Every start adds its
# --port to $stubs/ports. The installer counts its runs in the data folder;
# the client takes its statements.
stubs=$work/stubs
mkdir "$stubs"
cat >"$stubs/mariadbd" <<'STUB'
#!/usr/bin/env bash
stubs=$(dirname "$0")
for a in "$@"; do
    case "$a" in --log-error=*) log=${a#--log-error=} ;; --port=*) port=${a#--port=} ;; esac
done
echo "$port" >>"$stubs/ports"
echo "stub mariadbd $$ started on port $port" >>"$log"
read -r count what 2>/dev/null <"$stubs/fails" || count=0
if [ "$count" -gt 0 ]; then
    echo "$(( count - 1 )) $what" >"$stubs/fails"
    for a in "$@"; do case "$a" in --socket=*) sock=${a#--socket=} ;; esac; done
    case "$what" in
    port) cat >>"$log" <<LOG ;;
2026-01-05 10:00:00 0 [Note] Server socket created on IP: '127.0.0.1', port: '$port'.
2026-01-05 10:00:00 0 [ERROR] Can't start server: Bind on TCP/IP port. Got error: 98: Address already in use
2026-01-05 10:00:00 0 [ERROR] Do you already have another server running on port: $port ?
2026-01-05 10:00:00 0 [ERROR] Aborting
LOG
    socket) cat >>"$log" <<LOG ;;
2026-01-05 10:00:00 0 [Note] Server socket created on IP: '127.0.0.1', port: '$port'.
2026-01-05 10:00:00 0 [ERROR] Can't start server : Bind on unix socket: Address already in use
2026-01-05 10:00:00 0 [ERROR] Do you already have another server running on socket: $sock ?
2026-01-05 10:00:00 0 [ERROR] Aborting
LOG
    esac
    exit 1
fi
exec python3 -c '
import os, signal, socket, sys, time
path = [a for a in sys.argv if a.startswith("--socket=")][0][len("--socket="):]
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen()
try:
    time.sleep(600)
finally:
    os.unlink(path)
' "$@"
STUB
cat >"$stubs/mariadb-install-db" <<'STUB'
#!/bin/sh
for a in "$@"; do case "$a" in --datadir=*) mkdir -p "${a#--datadir=}"; echo run >>"${a#--datadir=}/installs" ;; esac; done
STUB
cat >"$stubs/mariadb-admin" <<'STUB'
#!/bin/sh
for a in "$@"; do case "$a" in --socket=*) [ -S "${a#--socket=}" ] && exit 0 ;; esac; done
echo "mariadb-admin: connect to server at 'localhost' failed" >&2
exit 1
STUB
printf '#!/bin/sh\ncat >/dev/null\n' >"$stubs/mariadb"
chmod +x "$stubs"/*
# python3 is the interpreter itself, not a wrapper that finds it first (as
# pyenv's shims do: a few programs on each of the many starts, seconds each
# on a loaded machine).
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$stubs/python3"
export PATH=$stubs:$PATH
unset TESTDB_DIR TESTDB_PID TESTDB_SOCKET TESTDB_HOST TESTDB_PORT TESTDB_NAME TESTDB_USER \
      TESTDB_PASSWORD

setting() { sed -n "s/^$2=//p" "$1/env"; }
# A zombie, or a process reaped while it is looked at, runs no more.
running() {
    local state
    state=$(grep -m 1 '^State:' "/proc/$1/status" 2>/dev/null) && [[ $state != State:*Z* ]]
}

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

# The ports that starts chose lie above 1024 and outside the range that
# the kernel gives outgoing connections theirs from (where there is room
# outside it).
read -r low high </proc/sys/net/ipv4/ip_local_port_range
chosen_outside() {
    [ "$low" -gt 1025 ] || [ "$high" -lt 65535 ] || return 0
    local p
    while read -r p; do
        [ "$p" -gt 1024 ] && { [ "$p" -lt "$low" ] || [ "$p" -gt "$high" ]; } \
            || fail "$1: port $p chosen, not above 1024 and outside ip_local_port_range $low-$high"
    done <"$stubs/ports"
}
chosen_outside "the starts so far"

# A start or restart (COMMAND) whose first starts of the server fail as
# FAILS says ("COUNT port": its TCP port is taken, "COUNT socket": its Unix
# socket is), TESTDB_PORT set to GIVEN where not empty: the OUTCOME (ok or
# fails) after STARTS starts of the server (N, or N+ for at least N), each
# on a port of its own. On a success the server runs on the port of the
# last start, and its settings say so; a failure shows that start's lines
# of the server's log on standard error; either way no folder is left
# after a stop.
ports_tmp=$work/ports-tmp
mkdir "$ports_tmp"
port_case() {
    local name=$1 fails=$2 given=$3 command=$4 outcome=$5 starts=$6 dir=$ports_tmp/$1 err=$work/$1.err
    local rc=0 count last pid
    if [ "$command" = restart ]; then
        bash "$script" start "$dir" >/dev/null
        bash "$script" halt "$dir"
    fi
    : >"$stubs/ports"
    echo "$fails" >"$stubs/fails"
    case "$command" in
    start) dir=$(TMPDIR=$ports_tmp TESTDB_PORT=$given bash "$script" start 2>"$err") || rc=$? ;;
    restart) bash "$script" restart "$dir" 2>"$err" || rc=$? ;;
    esac
    rm "$stubs/fails"
    count=$(wc -l <"$stubs/ports")
    case "$starts" in
    *+) [ "$count" -ge "${starts%+}" ] || fail "$name: $count starts of the server, not $starts" ;;
    *) [ "$count" = "$starts" ] || fail "$name: $count starts of the server, not $starts" ;;
    esac
    [ "$(sort -u "$stubs/ports" | wc -l)" = "$count" ] || fail "$name: a port tried twice: $(tr '\n' ' ' <"$stubs/ports")"
    last=$(tail -n 1 "$stubs/ports")
    if [ -n "$given" ]; then
        [ "$last" = "$given" ] || fail "$name: the server started on port $last, not the given $given"
    else
        chosen_outside "$name"
    fi
    case "$outcome" in
    ok)
        [ "$rc" = 0 ] || fail "$name: the $command failed: $(cat "$err")"
        [ "$(setting "$dir" TESTDB_PORT)" = "$last" ] || fail "$name: env says port $(setting "$dir" TESTDB_PORT), the server has $last"
        pid=$(setting "$dir" TESTDB_PID)
        running "$pid" && tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF -- "--port=$last" \
            || fail "$name: the server of env (pid $pid) does not run on port $last"
        bash "$script" stop "$dir" ;;
    fails)
        [ "$rc" != 0 ] || fail "$name: the $command succeeded"
        case "$fails" in
        *port) grep -qF "Do you already have another server running on port: $last ?" "$err" ;;
        *socket) grep -qF "Can't start server : Bind on unix socket: Address already in use" "$err" ;;
        esac || fail "$name: standard error lacks the server's message of its last start: $(cat "$err")"
        [ "$command" = start ] || bash "$script" stop "$dir" ;;
    esac
    [ -z "$(ls -A "$ports_tmp")" ] || fail "$name: left $(ls -A "$ports_tmp")"
}
#          name              fails       TESTDB_PORT  command  outcome  starts
port_case  taken-twice       "2 port"    ""           start    ok       3
port_case  always-taken      "99 port"   ""           start    fails    3+
port_case  socket-taken      "1 socket"  ""           start    fails    1
port_case  given-port        "0 port"    47111        start    ok       1
port_case  given-port-taken  "1 port"    47111        start    fails    1
port_case  restart-taken     "1 port"    ""           restart  ok       2
port_case  restart-always    "99 port"   ""           restart  fails    3+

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
    TESTDB_STOP_WAIT=1 bash "$script" stop "$dir" >/dev/null 2>"$errors" 3>&- &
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
    # The drain reads until the stop, the only writer left, has ended: what
    # the stop wrote last may still be in the pipe then. The drain's reading
    # end is this shell's, handed on, so the pipe always has a reader while
    # the stop writes.
    exec 4<"$errors" 3>&-
    cat <&4 >"$errors.out" &
    drain=$!
    exec 4<&-
    rc=0
    wait "$stopper" || rc=$?
    wait "$drain"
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
    "another program's pid left alone, the ports chosen and tried again, and a server gone or replaced" \
    "before the KILL: all as they should be"
