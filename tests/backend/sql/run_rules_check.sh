#!/usr/bin/env bash
# Runs rules_check.sql and admin_people_check.sql (or the check file of this folder named as the argument) against a
# database of its own in the test cluster, migrated from scratch the way ./dev migrates: the checks count rows and
# empty tables, which would trip over (and hold locks against) the tests sharing the main database. The database is
# dropped afterwards.
#
# Needs ZELVORA_TEST_DB_URL (a superuser conninfo), as every backend test run through ./dev test.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd -P)
[[ -n ${ZELVORA_TEST_DB_URL-} ]] || { echo "ZELVORA_TEST_DB_URL is missing: run the tests through ./dev test" >&2; exit 1; }
psql_bin=$(command -v psql || true)
[[ -n $psql_bin ]] || psql_bin=/usr/lib/postgresql/15/bin/psql

database="rules_check_$$_$RANDOM"
sql() { # dbname psql-args...
    local db=$1
    shift
    PGOPTIONS='--client-min-messages=warning' "$psql_bin" -X -q -v ON_ERROR_STOP=1 -d "$ZELVORA_TEST_DB_URL dbname=$db" "$@"
}
cleanup() { sql postgres -c "drop database if exists $database with (force)" >/dev/null 2>&1 || true; }
trap cleanup EXIT

# shellcheck source=migrated_database.sh
source "$root/tests/backend/sql/migrated_database.sh"
create_migrated_database
if [[ $# -gt 0 ]]; then
    sql "$database" -f "$root/tests/backend/sql/$1"
else
    for check in "$root"/tests/backend/sql/rules_check.sql "$root"/tests/backend/sql/admin_people_check.sql; do
        sql "$database" -f "$check"
    done
fi
