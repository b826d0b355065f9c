#!/usr/bin/env bash
# ./dev waits while another program holds the package manager's lock, says which program it waits for, and goes on
# once the lock is free. Run on a lock file of its own, held the way apt holds its locks (a POSIX record lock).
set -euo pipefail
dev=$1
tmp=$(mktemp -d)
holder=
cleanup() {
    [[ -n $holder ]] && kill "$holder" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [[ -f $tmp/out ]] && sed 's/^/  said: /' "$tmp/out" >&2
    exit 1
}
say() { printf '==> %s\n' "$*" >&2; }
warn() { printf 'dev: warning: %s\n' "$*" >&2; }

functions=$(sed -n '/^apt_lock_holder() {/,/^}/p;/^wait_for_apt_lock() {/,/^}/p' "$dev")
[[ -n $functions ]] || fail "./dev has no wait for the package manager's lock"
eval "$functions"
APT_LOCK_FILES=("$tmp/lock-frontend")
: >"$tmp/lock-frontend"

# Nothing holds it: no word, no wait.
wait_for_apt_lock 600 2>"$tmp/out" || fail "the wait failed with the lock free"
[[ ! -s $tmp/out ]] || fail "it spoke with the lock free"

python3 - "$tmp/lock-frontend" "$tmp/held" "$tmp/release" <<'PY' &
import fcntl, os, sys, time
lock = open(sys.argv[1], 'w')
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2], 'w').close()
while not os.path.exists(sys.argv[3]):
    time.sleep(0.05)
PY
holder=$!
until [[ -e $tmp/held ]]; do
    kill -0 "$holder" 2>/dev/null || fail "the lock holder did not start"
    sleep 0.05
done

wait_for_apt_lock 600 2>"$tmp/out" &
waiter=$!
until grep -q 'waiting up to 10 minutes' "$tmp/out"; do
    kill -0 "$waiter" 2>/dev/null || fail "it did not wait while the lock was held"
    sleep 0.05
done
grep -q "python3 (pid $holder) is using it" "$tmp/out" || fail "it did not name the program it waits for"
kill -0 "$waiter" 2>/dev/null || fail "it stopped waiting while the lock was still held"

touch "$tmp/release"
wait "$waiter" || fail "the wait failed once the lock was free"
wait "$holder" || true
holder=
grep -q 'free again' "$tmp/out" || fail "it did not say it goes on"
echo "ok"
