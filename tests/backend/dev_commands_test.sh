#!/usr/bin/env bash
# ./dev build installs the missing Debian packages before CMake looks for them, ./dev bench builds in a folder of its
# own, and ./dev backend deploy refuses a connection string given as an argument before doing anything.
# dpkg-query, apt-get, sudo and cmake are stand-ins on PATH that log their calls: nothing is
# installed or built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvora-dev-commands.XXXXXX")
trap 'rm -rf "$work"' EXIT
stubs="$work/bin"
log="$work/calls.log"
mkdir "$stubs"

fail() {
    printf 'FAILED: %s\n' "$1" >&2
    (($# < 2)) || printf '%s\n' "$2" >&2
    exit 1
}

# STUB_MISSING: packages reported as not installed; STUB_APT_INSTALL_CODE: exit code of "apt-get install".
cat >"$stubs/dpkg-query" <<'EOF'
#!/usr/bin/env bash
package=${!#}
for missing in $STUB_MISSING; do
    [[ $missing == "$package" ]] && { printf 'not-installed'; exit 0; }
done
printf 'installed'
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/usr/bin/env bash
printf 'apt-get %s\n' "$*" >>"$STUB_LOG"
[[ $* == *install* ]] && exit "$STUB_APT_INSTALL_CODE"
exit 0
EOF
cat >"$stubs/sudo" <<'EOF'
#!/usr/bin/env bash
exec "$@"
EOF
cat >"$stubs/cmake" <<'EOF'
#!/usr/bin/env bash
printf 'cmake %s\n' "$*" >>"$STUB_LOG"
exit 1
EOF
chmod +x "$stubs"/*

run_dev() { # missing-packages install-code dev-args... -> DEV_OUTPUT, DEV_CODE, CALLS
    local missing=$1 install_code=$2
    shift 2
    : >"$log"
    DEV_CODE=0
    DEV_OUTPUT=$(PATH="$stubs:$PATH" STUB_LOG=$log STUB_MISSING=$missing STUB_APT_INSTALL_CODE=$install_code \
        "$root/dev" "$@" 2>&1 </dev/null) || DEV_CODE=$?
    CALLS=$(cut -d' ' -f1-3 "$log")
}

# name | packages reported missing | exit code of apt-get install | the calls, in order (cmake: its first word only)
cases=(
    "all installed: straight to CMake||0|cmake"
    "two missing: installed first, then CMake|qt6-base-dev qcoro-qt6-dev|0|apt-get update -qq
apt-get install -y
cmake"
    "install fails: CMake never runs|qt6-base-dev|100|apt-get update -qq
apt-get install -y"
)
for row in "${cases[@]}"; do
    IFS='|' read -r -d '' name missing install_code expected <<<"$row" || true
    expected=${expected%$'\n'}
    run_dev "$missing" "$install_code" build
    # cmake's arguments differ with the state of build/: only its name is compared.
    # shellcheck disable=SC2001 # one rule over several lines
    calls=$(sed 's/^cmake .*/cmake/' <<<"$CALLS")
    [[ $calls == "$expected" ]] || fail "$name: calls" "$(cat "$log")"
    if [[ -n $missing ]]; then
        grep -qx "apt-get install -y -qq -o DPkg::Lock::Timeout=600 $missing" "$log" || fail "$name: not exactly the missing packages installed" "$(cat "$log")"
    fi
    # The stand-in cmake fails, so every run ends in an error; an install failure must end it before CMake.
    ((DEV_CODE != 0)) || fail "$name: ./dev build succeeded with a failing cmake" "$DEV_OUTPUT"
done

# ./dev bench measures an optimised build of its own, whatever build/ was last configured as.
run_dev "" 0 bench
grep -Eq '^cmake (--preset linux-bench |--build [^ ]*/build-bench )' "$log" ||
    fail "bench: not built in build-bench/ with its preset" "$(cat "$log")"

secret="password=not-for-arguments-$RANDOM"
run_dev "qt6-base-dev" 0 backend deploy "host=db.example.org user=postgres $secret"
((DEV_CODE != 0)) || fail "deploy with an argument: accepted" "$DEV_OUTPUT"
[[ $DEV_OUTPUT == *ZELVORA_DEPLOY_DB_URL* ]] || fail "deploy with an argument: no word of where the string goes" "$DEV_OUTPUT"
[[ $DEV_OUTPUT != *"$secret"* ]] || fail "deploy with an argument: the argument is printed" "$DEV_OUTPUT"
[[ ! -s $log ]] || fail "deploy with an argument: installed or built before refusing" "$(cat "$log")"

printf './dev commands: %d build cases, the benchmark folder and the deploy argument refusal passed\n' "${#cases[@]}"
