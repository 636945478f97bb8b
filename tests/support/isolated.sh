#!/usr/bin/env bash
# Runs one test (or a test program's listing of its tests) as a user of its
# own: HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TMPDIR are folders inside a
# private folder (mode 0700) of the temporary folder, removed with all that
# the test left there when it ends, so that a test run leaves nothing behind
# and no test sees another's files. The time zone (UTC), the locale
# (C.UTF-8) and the window platform (offscreen) are pinned as well. CTest
# starts every test through it.
#
#   isolated.sh PROGRAM [ARGUMENT...]     exit status: the program's
#
# KROVEL_RUN_TMPDIR keeps the temporary folder the run was given, for what
# outlives a test (the test server that the CTest fixture starts).
set -u
base=$(mktemp -d "${TMPDIR:-/tmp}/krovel-test-run.XXXXXX") || exit 1
trap 'rm -rf -- "$base"' EXIT
base=$(cd "$base" && pwd) || exit 1
export KROVEL_RUN_TMPDIR=${KROVEL_RUN_TMPDIR:-$(dirname "$base")}
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -m 700 "$base/home" "$base/config" "$base/runtime" "$base/tmp" || exit 1
export HOME=$base/home XDG_CONFIG_HOME=$base/config XDG_RUNTIME_DIR=$base/runtime TMPDIR=$base/tmp
export TZ=UTC LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
"$@"
