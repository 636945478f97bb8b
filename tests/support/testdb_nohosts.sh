#!/usr/bin/env bash
# The private test server starts, answers and stops again on a host whose
# name does not resolve (minimal containers and chroots have no /etc/hosts):
# the run happens in a private mount namespace with an empty file bound over
# /etc/hosts. Exits 77 (skipped) where such a namespace is not allowed.
set -euo pipefail
script=$(cd "$(dirname "$0")" && pwd)/testdb.sh

if ! unshare -m true 2>/dev/null; then
    echo "unshare -m is not allowed here: skipped"
    exit 77
fi
empty=$(mktemp)
trap 'rm -f "$empty"' EXIT

# A server that scripts/test started must not lend its settings to this one.
unset TESTDB_DIR TESTDB_PID TESTDB_SOCKET TESTDB_HOST TESTDB_PORT TESTDB_NAME \
      TESTDB_USER TESTDB_PASSWORD

unshare -m bash -euo pipefail -c '
    empty=$1 script=$2
    mount --bind "$empty" /etc/hosts 2>/dev/null || { echo "cannot bind over /etc/hosts: skipped"; exit 77; }
    if [ -s /etc/hosts ]; then echo "/etc/hosts is not empty in the namespace"; exit 1; fi
    getent hosts "$(hostname)" >/dev/null && echo "note: $(hostname) still resolves (not through /etc/hosts)"

    dir=$(bash "$script" start)
    set -a; . "$dir/env"; set +a
    answer=$(MYSQL_PWD=$TESTDB_PASSWORD mariadb --no-defaults --socket="$TESTDB_SOCKET" -u"$TESTDB_USER" \
        -N -e "SELECT 6*7" "$TESTDB_NAME")
    bash "$script" stop "$dir"
    [ "$answer" = 42 ] || { echo "unexpected answer: $answer"; exit 1; }
    [ ! -e "$dir" ] || { echo "$dir is still there after stop"; exit 1; }
    if [ -e "/proc/$TESTDB_PID" ] && ! grep -q "^State:[[:space:]]*Z" "/proc/$TESTDB_PID/status"; then
        echo "server $TESTDB_PID still runs after stop"; exit 1
    fi
    echo "started and stopped without /etc/hosts"
' _ "$empty" "$script"
