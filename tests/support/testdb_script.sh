#!/usr/bin/env bash
# The test server script's own edges, against stub server programs (no
# MariaDB is started): where start makes its folder (under TMPDIR where the
# socket's path fits, else /tmp), relative folders given to every command,
# and a stop whose server ignores TERM and is gone just before the KILL is
# sent - a stop all the same, with the folder removed. Exits 77 (skipped)
# where the last cannot be arranged: it needs to see the stop wait in a
# write to its standard error (/proc/PID/wchan or /proc/PID/syscall).
set -euo pipefail
script=$(cd "$(dirname "$0")" && pwd)/testdb.sh
work=$(mktemp -d)
stub_pids=()
cleanup() {
    local p
    for p in "${stub_pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# A server run by the stubs: mariadbd notes its start in its log and sleeps
# until it gets TERM; every ping answers, the client takes its statements.
stubs=$work/stubs
mkdir "$stubs"
cat >"$stubs/mariadbd" <<'STUB'
#!/usr/bin/env bash
for a in "$@"; do case "$a" in --log-error=*) echo "stub mariadbd $$ started" >>"${a#--log-error=}" ;; esac; done
exec sleep 600
STUB
printf '#!/bin/sh\nexit 0\n' >"$stubs/mariadb-install-db"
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

# The stop's TERM is ignored; the server is gone (ended and reaped) after
# the stop has found it still running and before it sends KILL: the stop
# is held in its write of "sending KILL" to a full pipe meanwhile.
dir=$work/race
mkdir "$dir"
bash -c 'trap "" TERM; exec sleep 600' &
server=$!
stub_pids+=("$server")
echo "$server" >"$dir/server.pid"
mkfifo "$work/errors"
exec 3<>"$work/errors"
python3 - "$work/errors" <<'PY'
import os, sys
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK)
for size in (4096, 1):
    try:
        while True:
            os.write(fd, b"." * size)
    except BlockingIOError:
        pass
PY
TESTDB_STOP_WAIT=1 bash "$script" stop "$dir" >/dev/null 2>"$work/errors" &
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
kill -KILL "$server"
wait "$server" 2>/dev/null || true
! [ -e "/proc/$server" ] || fail "server $server still there after KILL"
cat <&3 >"$work/errors.out" &
drain=$!
rc=0
wait "$stopper" || rc=$?
kill "$drain"
exec 3>&-
grep -q "still running after 1 s; sending KILL" "$work/errors.out" || fail "the stop did not come to the KILL"
[ "$rc" = 0 ] || fail "the stop failed ($rc): $(tr -d . <"$work/errors.out")"
[ ! -e "$dir" ] || fail "$dir is still there after stop"
echo "the server's folder under TMPDIR where its socket fits, relative folders, and a server gone before the KILL: all as they should be"
