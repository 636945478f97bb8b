#!/usr/bin/env bash
# The test server script's own edges, against stub server programs (no
# MariaDB is started), in groups of cases that run on their own:
#
#   testdb_script.sh [GROUP]      without GROUP every group in turn
#
#   folders        where start makes its folder: under TMPDIR (a relative one
#                  too) where the socket's path fits, else under /tmp
#   relative       relative folders given to start, halt, restart and stop
#   refused        a start refused on the folder of a running server
#   reused-pid     a recorded pid that is another program's by now, left
#                  alone by stop, halt and restart
#   ports-retried  the ports that starts choose: outside the range of
#                  outgoing connections' ports, and another one where the
#                  server finds its port taken, a few times at most
#   ports-once     a start on TESTDB_PORT, or whose socket is taken: no
#                  other port is tried
#   ports-restart  the ports that restarts choose, as for ports-retried
#   held-stop      a stop whose server ignores TERM and is gone, or whose
#                  pid is another program's, just before the KILL is sent:
#                  a stop all the same, with the folder removed, and no KILL
#                  to the other program
#
# The groups before the port ones check the ports that their starts chose
# as well. held-stop exits 77 (skipped) where it cannot be arranged: it
# needs to see the stop wait in a write to its standard error
# (/proc/PID/wchan or /proc/PID/syscall).
set -euo pipefail
groups=(folders relative refused reused-pid ports-retried ports-once ports-restart held-stop)
case "${1:-}" in
"") run=("${groups[@]}") ;;
*)
    [ $# = 1 ] && [[ " ${groups[*]} " = *" $1 "* ]] \
        || { echo "usage: $0 [GROUP]; the groups: ${groups[*]}" >&2; exit 2; }
    run=("$1") ;;
esac
script=$(cd "$(dirname "$0")" && pwd)/testdb.sh
work=$(mktemp -d)
stub_pids=()
cleanup() {
    local p sock arg
    for p in "${stub_pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    # A server that a failed case left running: one whose pid still runs
    # with its socket on its command line.
    while read -r p sock; do
        while IFS= read -r -d '' arg; do
            [ "$arg" != "--socket=$sock" ] || { kill -KILL "$p" 2>/dev/null || true; break; }
        done 2>/dev/null <"/proc/$p/cmdline" || true
    done 2>/dev/null <"$work/stubs/servers" || true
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
# --port to $stubs/ports, and its pid and socket to $stubs/servers. The
# installer counts its runs in the data folder; the client takes its
# statements. The server that listens is perl (of the base system): it
# starts in a fraction of python's time, and each start runs one.
stubs=$work/stubs
mkdir "$stubs"
cat >"$stubs/mariadbd" <<'STUB'
#!/usr/bin/env bash
stubs=${0%/*}
for a in "$@"; do
    case "$a" in
    --log-error=*) log=${a#--log-error=} ;; --port=*) port=${a#--port=} ;; --socket=*) sock=${a#--socket=} ;;
    esac
done
echo "$port" >>"$stubs/ports"
echo "$$ $sock" >>"$stubs/servers"
echo "stub mariadbd $$ started on port $port" >>"$log"
read -r count what 2>/dev/null <"$stubs/fails" || count=0
if [ "$count" -gt 0 ]; then
    echo "$(( count - 1 )) $what" >"$stubs/fails"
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
# TERM ends it the moment it comes, the socket removed (if bound by then).
exec perl -MSocket -e '
my ($path) = map { /^--socket=(.*)/s ? $1 : () } @ARGV;
$SIG{TERM} = sub { unlink $path; exit 0 };
socket(my $server, AF_UNIX, SOCK_STREAM, 0) or die "socket: $!\n";
bind($server, pack_sockaddr_un($path)) or die "bind $path: $!\n";
listen($server, 5) or die "listen $path: $!\n";
sleep 600;
unlink $path;
' -- "$@"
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
printf '#!/bin/sh\nexec cat >/dev/null\n' >"$stubs/mariadb"
chmod +x "$stubs"/*
# python3 (testdb.sh's free ports) is the interpreter itself, not a wrapper
# that finds it first (as pyenv's shims do: a few programs on each of the
# many starts, seconds each on a loaded machine). held-stop starts no
# server.
if [ "${run[*]}" != held-stop ]; then
    ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$stubs/python3"
fi
export PATH=$stubs:$PATH
unset TESTDB_DIR TESTDB_PID TESTDB_SOCKET TESTDB_HOST TESTDB_PORT TESTDB_NAME TESTDB_USER \
      TESTDB_PASSWORD

# The helpers that the cases call often use the shell's own read: a new
# process for each call costs much on a loaded machine.
setting() {
    local line
    while IFS= read -r line; do
        case "$line" in "$2="*) printf '%s\n' "${line#"$2="}" ;; esac
    done <"$1/env"
}
# The file /proc/$1/$2 whole, in the variable named $3 (empty where the
# process is gone). Whole, for bash reads a file in blocks and seeks back
# over what is left after the line it takes: on these files that seek
# fails once the process is reaped, and bash then hands what it kept to
# its next read of any other file.
proc_file() {
    printf -v "$3" %s ""
    IFS= read -r -d '' "$3" 2>/dev/null <"/proc/$1/$2" || true
}
# A zombie, or a process reaped while it is looked at, runs no more.
running() {
    local text
    proc_file "$1" status text
    [[ $text == *$'\nState:'* && $text != *$'\nState:'[[:space:]]Z* ]]
}

# The ports that starts chose ($stubs/ports) lie above 1024 and outside the
# range that the kernel gives outgoing connections theirs from (where there
# is room outside it).
read -r low high </proc/sys/net/ipv4/ip_local_port_range
chosen_outside() {
    [ "$low" -gt 1025 ] || [ "$high" -lt 65535 ] || return 0
    local p
    while read -r p; do
        [ "$p" -gt 1024 ] && { [ "$p" -lt "$low" ] || [ "$p" -gt "$high" ]; } \
            || fail "$1: port $p chosen, not above 1024 and outside ip_local_port_range $low-$high"
    done <"$stubs/ports"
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

group_folders() {
    mkdir -p "$work/tmp" "$work/rel"
    start_under "$work/tmp" "$work/tmp"
    start_under rel "$work/rel"
    # A socket path below this one would be longer than 107 bytes.
    local long
    long=$work/$(printf 'l%.0s' $(seq 1 100))
    mkdir "$long"
    start_under "$long" /tmp
    start_under "$work/missing" /tmp
    chosen_outside "the starts under TMPDIR"
    echo "folders: the server's folder under TMPDIR where its socket fits, else under /tmp"
}

# Relative folders for start, halt, restart and stop.
group_relative() (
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
    chosen_outside "the starts of db"
    echo "relative: start, halt, restart and stop of a relative folder"
)

# A second start on the folder of a running server is refused: the server,
# its pid file and its data stay as they were, and a stop then stops it
# (not a second server, with the folder removed under the first).
group_refused() (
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
    chosen_outside "the start of live"
    echo "refused: a second start on the folder of a running server"
)

# The server has gone and its pid is another program's by now: stop, halt
# and restart leave that program alone and count the server as stopped.
group_reused_pid() {
    local cmd dir other server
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
    chosen_outside "the starts and restarts of reused-*"
    echo "reused-pid: another program's pid left alone by stop, halt and restart"
}

# A start or restart (COMMAND) whose first starts of the server fail as
# FAILS says ("COUNT port": its TCP port is taken, "COUNT socket": its Unix
# socket is), TESTDB_PORT set to GIVEN where not empty: the OUTCOME (ok or
# fails) after STARTS starts of the server (N, or N+ for at least N), each
# on a port of its own. On a success the server runs on the port of the
# last start, and its settings say so; a failure shows that start's lines
# of the server's log on standard error; either way no folder is left
# after a stop.
ports_tmp=$work/ports-tmp
port_case() {
    local name=$1 fails=$2 given=$3 command=$4 outcome=$5 starts=$6 dir=$ports_tmp/$1 err=$work/$1.err
    local rc=0 count last pid ports port
    local -A tried=()
    mkdir -p "$ports_tmp"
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
    mapfile -t ports <"$stubs/ports"
    count=${#ports[@]}
    case "$starts" in
    *+) [ "$count" -ge "${starts%+}" ] || fail "$name: $count starts of the server, not $starts" ;;
    *) [ "$count" = "$starts" ] || fail "$name: $count starts of the server, not $starts" ;;
    esac
    for port in "${ports[@]}"; do
        [ -z "${tried[$port]:-}" ] || fail "$name: a port tried twice: ${ports[*]}"
        tried[$port]=1
    done
    last=${ports[count - 1]}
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
group_ports_retried() {
    #          name              fails       TESTDB_PORT  command  outcome  starts
    port_case  taken-twice       "2 port"    ""           start    ok       3
    port_case  always-taken      "99 port"   ""           start    fails    3+
    echo "ports-retried: a start tries other ports where the server finds its port taken, a few at most"
}
group_ports_once() {
    #          name              fails       TESTDB_PORT  command  outcome  starts
    port_case  socket-taken      "1 socket"  ""           start    fails    1
    port_case  given-port        "0 port"    47111        start    ok       1
    port_case  given-port-taken  "1 port"    47111        start    fails    1
    echo "ports-once: a start on TESTDB_PORT, or whose socket is taken, tries no other port"
}
group_ports_restart() {
    #          name              fails       TESTDB_PORT  command  outcome  starts
    port_case  restart-taken     "1 port"    ""           restart  ok       2
    port_case  restart-always    "99 port"   ""           restart  fails    3+
    echo "ports-restart: a restart chooses a port too, and tries others where it is taken"
}

# Stands in for a mariadbd that ignores TERM: its data folder on its command
# line, it makes READY once set; on USR1 it becomes another program of the
# same pid (sleep), as a process given the pid again would be (USR1 let
# through again: perl holds a signal back while its handler runs).
fake_server='
use POSIX ();
$SIG{TERM} = "IGNORE";
$SIG{USR1} = sub {
    POSIX::sigprocmask(POSIX::SIG_UNBLOCK, POSIX::SigSet->new(POSIX::SIGUSR1));
    exec "sleep", "600" or die "sleep: $!\n";
};
open(my $ready, ">", $ARGV[0]) or die "$ARGV[0]: $!\n";
close $ready;
POSIX::pause() while 1;
'

# Stops the folder $work/NAME, whose server (pid in $server) ignores TERM:
# the stop is held in its write of "sending KILL" to a full pipe, and
# meanwhile MEANWHILE runs with the server's pid. The stop must succeed,
# after it came to the KILL, and remove the folder.
held_stop() {
    local name=$1 meanwhile=$2 dir=$work/$1 errors=$work/$1.errors stopper held since drain rc
    mkdir -p "$dir/data"
    perl -e "$fake_server" -- "$dir/ready" --datadir="$dir/data" &
    server=$!
    stub_pids+=("$server")
    until [ -e "$dir/ready" ]; do running "$server" || fail "$name: the stand-in server ended"; sleep 0.05; done
    # The hold can be seen only where /proc shows where a sleeping process
    # waits (wchan) or in which call (syscall): the stand-in server, asleep
    # in its pause, shows whether it does here.
    local wchan call
    until grep -q '^State:[[:space:]]*S' "/proc/$server/status"; do
        running "$server" || fail "$name: the stand-in server ended"
        sleep 0.05
    done
    proc_file "$server" wchan wchan
    proc_file "$server" syscall call
    case "$wchan${call%% *}" in
    "" | 0)
        echo "a process asleep shows neither where it waits nor its call (/proc/PID/wchan, /proc/PID/syscall):" \
            "skipped"
        exit 77 ;;
    esac
    echo "$server" >"$dir/server.pid"
    mkfifo "$errors"
    exec 3<>"$errors"
    # Full: blocks of a page while they fit, then single bytes.
    perl -MFcntl -e '
sysopen(my $fd, $ARGV[0], O_WRONLY | O_NONBLOCK) or die "$ARGV[0]: $!\n";
for my $size (4096, 1) {
    1 while defined syswrite($fd, "." x $size);
    $!{EAGAIN} or die "write: $!\n";
}
' "$errors"
    TESTDB_STOP_WAIT=1 bash "$script" stop "$dir" >/dev/null 2>"$errors" 3>&- &
    stopper=$!
    # Held: asleep in a write (x86-64 and arm64 numbers), its only one that can
    # wait (standard output is /dev/null). 120 s at most. Its first write is
    # the one before the KILL, and it waits for ever: a stop that ends
    # unseen never came to the KILL.
    held="" since=$SECONDS
    while [ $(( SECONDS - since )) -lt 120 ] && running "$stopper"; do
        proc_file "$stopper" wchan wchan
        case "$wchan" in *pipe_write) held=yes; break ;; esac
        proc_file "$stopper" syscall call
        case "${call%% *}" in 1 | 64) held=yes; break ;; esac
        sleep 0.1
    done
    if [ -z "$held" ] && ! running "$stopper"; then
        rc=0
        wait "$stopper" || rc=$?
        fail "$name: the stop ended ($rc) without coming to the KILL of a server that ignores TERM"
    fi
    if [ -z "$held" ]; then
        kill -KILL "$server" 2>/dev/null || true
        cat <&3 >/dev/null & drain=$!
        wait "$stopper" || true
        kill "$drain" 2>/dev/null || true
        echo "the stop was not seen waiting in its write to standard error: skipped"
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
# Its pid is another program's by then: that program gets no KILL.
replaced() {
    kill -USR1 "$1"
    until [ "$(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null)" = "sleep 600 " ]; do
        running "$1" || fail "server $1 ended instead of becoming another program"
        sleep 0.05
    done
}
group_held_stop() {
    held_stop race gone
    held_stop replaced replaced
    running "$server" || fail "the stop sent KILL to another program ($server)"
    echo "held-stop: a server gone or replaced before the KILL"
}

for group in "${run[@]}"; do
    "group_${group//-/_}"
done
echo "all as they should be"
