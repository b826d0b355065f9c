#!/usr/bin/env bash
# Deploys backend/migrations with zelvora-deploy to a throwaway cluster shaped like a hosted project:
# only backend/local/hosted's stand-ins (the auth and storage schemas, the client roles), none of the
# local gateway's objects, no seed. A migration that names something only this machine has fails
# here. Also: a rerun applies nothing, the row rules hold there, and a broken file stops the run.
#
# usage: hosted_deploy_test.sh <zelvora-deploy>
set -euo pipefail

deploy=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
pg_bin=/usr/lib/postgresql/15/bin
migrations="$root/backend/migrations"
unset ZELVORA_DEPLOY_DB_URL PGSSLMODE

fail() {
    printf 'FAILED: %s\n' "$1" >&2
    (($# < 2)) || printf '%s\n' "$2" >&2
    exit 1
}

# ------------------------------------------------------------------------------------------------
# The cluster: its own folder, a free port on 127.0.0.1, a random password, no Unix socket.

work=$(mktemp -d "${TMPDIR:-/tmp}/zelvora-hosted.XXXXXX")
as_pg=()
if [[ $(id -u) -eq 0 ]]; then
    # The server runs as postgres, which must own its folder.
    pg_home=$(mktemp -d /tmp/zelvora-hosted-pg.XXXXXX)
    chown postgres: "$pg_home"
    as_pg=(runuser -u postgres --)
else
    pg_home="$work/pg"
    mkdir "$pg_home"
fi
chmod 700 "$pg_home"
cleanup() {
    if [[ -f $pg_home/data/postmaster.pid ]]; then
        (cd / && "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_home/data" -m immediate -w stop >/dev/null 2>&1) || true
    fi
    rm -rf "$work" "$pg_home"
}
trap cleanup EXIT

password=$(openssl rand -hex 16)
(
    umask 077
    printf '%s\n' "$password" >"$pg_home/password"
)
[[ ${#as_pg[@]} -eq 0 ]] || chown postgres: "$pg_home/password"
(cd / && "${as_pg[@]}" "$pg_bin/initdb" -D "$pg_home/data" -U postgres --pwfile="$pg_home/password" \
    --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8) >"$work/initdb.log" 2>&1 ||
    fail "initdb" "$(cat "$work/initdb.log")"
rm -f "$pg_home/password"
port=$(/usr/bin/python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
(cd / && "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_home/data" -l "$pg_home/postgres.log" -w -t 60 \
    -o "-c port=$port -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
    start) >/dev/null || fail "the cluster did not start" "$(cat "$pg_home/postgres.log" 2>/dev/null)"

conninfo() { # database -> a connection string as a deploy is given it
    printf 'host=127.0.0.1 port=%s dbname=%s user=postgres password=%s sslmode=disable' "$port" "$1" "$password"
}

sql() { # database psql-args...
    local database=$1
    shift
    PGPASSWORD=$password PGOPTIONS='--client-min-messages=warning' "$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 \
        -d "host=127.0.0.1 port=$port dbname=$database user=postgres sslmode=disable" "$@"
}

new_hosted_database() { # name: what a new hosted project has, nothing more
    local file
    sql postgres -c "create database $1"
    for file in "$root"/backend/local/hosted/*.sql; do
        sql "$1" --single-transaction -f "$file" >/dev/null
    done
}

# deploy_env / deploy_stdin database folder: set DEPLOY_OUTPUT and DEPLOY_CODE.
deploy_env() {
    DEPLOY_CODE=0
    DEPLOY_OUTPUT=$(ZELVORA_DEPLOY_DB_URL=$(conninfo "$1") "$deploy" --migrations "$2" 2>&1 </dev/null) ||
        DEPLOY_CODE=$?
}
deploy_stdin() {
    DEPLOY_CODE=0
    DEPLOY_OUTPUT=$(conninfo "$1" | "$deploy" --migrations "$2" 2>&1) || DEPLOY_CODE=$?
}

applied() { sql "$1" -At -c "select name from zelvora_internal.applied_migrations order by name"; }

records_of() { # names... -> the records a deploy of these files leaves, in order
    local name
    for name in "$@"; do printf 'migrations/%s\n' "$name"; done
}

mapfile -t files < <(find "$migrations" -maxdepth 1 -type f -name '*.sql' -printf '%f\n' |
    grep -E '^[0-9]{4}_[A-Za-z0-9_]+\.sql$' | LC_ALL=C sort)
((${#files[@]} > 0)) || fail "no migrations in $migrations"
all_records=$(records_of "${files[@]}")

# ------------------------------------------------------------------------------------------------
# A fresh hosted-like database holds the stand-ins and nothing of the local gateway's.

new_hosted_database hosted
shape=$(sql hosted -At -c "
    select 'roles: ' || string_agg(rolname, ' ' order by rolname) from pg_roles
     where rolname !~ '^pg_' and rolname <> 'postgres'
    union all
    select 'schemas: ' || string_agg(nspname, ' ' order by nspname) from pg_namespace
     where nspname !~ '^pg_' and nspname <> 'information_schema'
    union all
    select 'tables: ' || string_agg(table_schema || '.' || table_name, ' ' order by table_schema, table_name)
      from information_schema.tables where table_schema in ('auth', 'storage')
    union all
    select 'object columns: ' || string_agg(column_name, ' ' order by column_name) from information_schema.columns
     where table_schema = 'storage' and table_name = 'objects'
    union all
    select 'storage policies: ' || count(*) from pg_policies where schemaname = 'storage'")
expected_shape="roles: anon authenticated service_role
schemas: auth extensions public storage
tables: auth.users storage.buckets storage.objects
object columns: bucket_id created_at id metadata name owner updated_at
storage policies: 0"
[[ $shape == "$expected_shape" ]] || fail "the hosted-like database is not only the stand-ins" "$shape"

# ------------------------------------------------------------------------------------------------
# Deploy (connection string in the environment), then again (on standard input): nothing new.

deploy_env hosted "$migrations"
((DEPLOY_CODE == 0)) || fail "the first deploy" "$DEPLOY_OUTPUT"
[[ $(applied hosted) == "$all_records" ]] || fail "the first deploy recorded other files" "$(applied hosted)"
first_stamp=$(sql hosted -At -c "select max(applied_at) from zelvora_internal.applied_migrations")

deploy_stdin hosted "$migrations"
((DEPLOY_CODE == 0)) || fail "the second deploy" "$DEPLOY_OUTPUT"
[[ $DEPLOY_OUTPUT == *"nothing to apply"* && $DEPLOY_OUTPUT != *applying* ]] ||
    fail "the second deploy applied something" "$DEPLOY_OUTPUT"
[[ $(applied hosted) == "$all_records" ]] || fail "the second deploy changed the records" "$(applied hosted)"
[[ $(sql hosted -At -c "select max(applied_at) from zelvora_internal.applied_migrations") == "$first_stamp" ]] ||
    fail "the second deploy rewrote records"

# The row rules and rights, checked as the client roles see them (rolled back at its end).
sql hosted -f "$root/tests/backend/sql/rules_check.sql" >"$work/rules.log" 2>&1 ||
    fail "the rule check on the deployed database" "$(cat "$work/rules.log")"

# ------------------------------------------------------------------------------------------------
# How the tool takes its connection string, and what it never prints.

wrong_password="wrong-$(openssl rand -hex 8)"
# name | how it is run | exit code | part of the output
connection_cases=(
    "string as an argument|argument|2|never from the command line"
    "no string at all|nothing|2|no connection string"
    "wrong password|wrong password|1|cannot connect"
    "no sslmode against a server without TLS|no sslmode|1|SSL"
)
for row in "${connection_cases[@]}"; do
    IFS='|' read -r name how code part <<<"$row"
    output=""
    actual=0
    case $how in
        argument) output=$("$deploy" --migrations "$migrations" "$(conninfo hosted)" 2>&1 </dev/null) || actual=$? ;;
        nothing) output=$("$deploy" --migrations "$migrations" 2>&1 </dev/null) || actual=$? ;;
        "wrong password")
            output=$(ZELVORA_DEPLOY_DB_URL="host=127.0.0.1 port=$port dbname=hosted user=postgres password=$wrong_password sslmode=disable" \
                "$deploy" --migrations "$migrations" 2>&1 </dev/null) || actual=$?
            ;;
        "no sslmode")
            output=$(ZELVORA_DEPLOY_DB_URL="host=127.0.0.1 port=$port dbname=hosted user=postgres password=$password" \
                "$deploy" --migrations "$migrations" 2>&1 </dev/null) || actual=$?
            ;;
    esac
    ((actual == code)) || fail "$name: exit code $actual, expected $code" "$output"
    [[ $output == *"$part"* ]] || fail "$name: the output lacks '$part'" "$output"
    [[ $output != *"$password"* && $output != *"$wrong_password"* ]] || fail "$name: the output shows a password"
done

# ------------------------------------------------------------------------------------------------
# A broken file in a copy of the migrations stops the run: named with the database's error, rolled
# back whole, the files before it kept, none after it tried. Mended, the rerun applies the rest.
# The first rows name objects only the local gateway has.

# name | index of the file it follows (-1: first) | statement | part of the error
broken_cases=(
    "the gateway's mail outbox|2|INSERT INTO zelvora_local.mail_outbox (to_email, kind, subject, body) VALUES ('a@example.com', 'k', 's', 'b');|relation \"zelvora_local.mail_outbox\" does not exist"
    "the gateway's login role|0|GRANT SELECT ON public.deploy_probe TO zelvora_gateway;|role \"zelvora_gateway\" does not exist"
    "the gateway's sessions|$((${#files[@]} / 2))|SELECT count(*) FROM auth.refresh_tokens;|relation \"auth.refresh_tokens\" does not exist"
    "file content kept in the database|$((${#files[@]} - 1))|SELECT content FROM storage.objects;|column \"content\" does not exist"
    "a syntax error in the first file|-1|CREATE TABLE ;|syntax error"
)
case_number=0
for row in "${broken_cases[@]}"; do
    IFS='|' read -r name after statement part <<<"$row"
    case_number=$((case_number + 1))
    database="broken_$case_number"
    copy="$work/migrations_$case_number"
    mkdir "$copy"
    cp "$migrations"/*.sql "$copy/"
    if ((after < 0)); then
        broken=0000_deploy_probe.sql
    else
        # Sorts right after the file it follows: "." comes before "_".
        broken="${files[after]%.sql}_deploy_probe.sql"
    fi
    printf 'CREATE TABLE public.deploy_probe (id integer);\n%s\n' "$statement" >"$copy/$broken"
    kept=("${files[@]:0:after+1}")

    new_hosted_database "$database"
    deploy_env "$database" "$copy"
    ((DEPLOY_CODE == 1)) || fail "$name: exit code $DEPLOY_CODE, expected 1" "$DEPLOY_OUTPUT"
    [[ $DEPLOY_OUTPUT == *"$broken failed"* ]] || fail "$name: the output does not name $broken" "$DEPLOY_OUTPUT"
    [[ $DEPLOY_OUTPUT == *"$part"* ]] || fail "$name: the output lacks the database's error '$part'" "$DEPLOY_OUTPUT"
    [[ $(applied "$database") == "$(records_of "${kept[@]}")" ]] ||
        fail "$name: the files before it are not exactly what stays applied" "$(applied "$database")"
    [[ $(sql "$database" -At -c "select to_regclass('public.deploy_probe') is null") == t ]] ||
        fail "$name: the broken file was applied in part"

    rm "$copy/$broken"
    deploy_env "$database" "$copy"
    ((DEPLOY_CODE == 0)) || fail "$name: the rerun after mending" "$DEPLOY_OUTPUT"
    [[ $(applied "$database") == "$all_records" ]] || fail "$name: the rerun left files out" "$(applied "$database")"
    reapplied=$(grep -c '^zelvora-deploy: applying ' <<<"$DEPLOY_OUTPUT" || true)
    ((reapplied == ${#files[@]} - ${#kept[@]})) ||
        fail "$name: the rerun applied $reapplied files, expected $((${#files[@]} - ${#kept[@]}))" "$DEPLOY_OUTPUT"
done

printf 'hosted-like deploy: %d migrations, a rerun, the rule check, %d connection and %d broken-file cases passed\n' \
    "${#files[@]}" "${#connection_cases[@]}" "${#broken_cases[@]}"
