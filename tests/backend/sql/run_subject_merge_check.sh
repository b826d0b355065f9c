#!/usr/bin/env bash
# A teacher could choose one catalog entry twice by writing user_subjects directly, before the table refused
# it. Migrates a database of its own up to the migration that adds the rule, stores such copies, applies
# the rest and checks that each teacher keeps one row per entry: the active copy, else the latest, with the
# rows of other teachers and entries untouched. The database is dropped afterwards.
#
# Needs ZELVORA_TEST_DB_URL (a superuser conninfo), as every backend test run through ./dev test.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd -P)
[[ -n ${ZELVORA_TEST_DB_URL-} ]] || { echo "ZELVORA_TEST_DB_URL is missing: run the tests through ./dev test" >&2; exit 1; }
psql_bin=$(command -v psql || true)
[[ -n $psql_bin ]] || psql_bin=/usr/lib/postgresql/15/bin/psql
rule=0082_my_subjects_concurrency.sql
[[ -f $root/backend/migrations/$rule ]] || { echo "backend/migrations/$rule is missing" >&2; exit 1; }

database="subject_merge_check_$$_$RANDOM"
sql() { # dbname psql-args...
    local db=$1
    shift
    PGOPTIONS='--client-min-messages=warning' "$psql_bin" -X -q -v ON_ERROR_STOP=1 -d "$ZELVORA_TEST_DB_URL dbname=$db" "$@"
}
cleanup() { sql postgres -c "drop database if exists $database with (force)" >/dev/null 2>&1 || true; }
trap cleanup EXIT

migrate() { # files...
    local file
    for file in "$@"; do
        sql "$database" --single-transaction -f "$file" >/dev/null
    done
}

sql postgres -c "create database $database"
before=() after=()
for file in "$root"/backend/migrations/*.sql; do
    if [[ $(basename "$file") < $rule ]]; then before+=("$file"); else after+=("$file"); fi
done
migrate "$root"/backend/local/hosted/*.sql "$root"/backend/local/gateway/*.sql "${before[@]}"

sql "$database" <<'SQL'
INSERT INTO auth.users (id, email) VALUES
    ('00000000-0000-0000-0000-0000000000a1', 't1@merge-check.example.com'),
    ('00000000-0000-0000-0000-0000000000a2', 't2@merge-check.example.com');
INSERT INTO public.subjects_catalog (id, stage, grade, period, subject) VALUES
    ('30000000-0000-0000-0000-000000000001', 'الابتدائية', 'الرابع', 'الفصل الأول', 'رياضيات'),
    ('30000000-0000-0000-0000-000000000002', 'الابتدائية', 'الرابع', 'الفصل الأول', 'علوم'),
    ('30000000-0000-0000-0000-000000000003', 'الابتدائية', 'الرابع', 'الفصل الأول', 'لغتي');
-- t1: entry 1 three times, the middle copy active; entry 2 twice, neither active, the later one kept;
-- entry 3 once. t2: entry 1 once, active.
INSERT INTO public.user_subjects (id, user_id, subject_catalog_id, is_active, created_at) VALUES
    ('40000000-0000-0000-0000-000000000001', '00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000001', false, now() - interval '3 days'),
    ('40000000-0000-0000-0000-000000000002', '00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000001', true, now() - interval '2 days'),
    ('40000000-0000-0000-0000-000000000003', '00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000001', false, now() - interval '1 day'),
    ('40000000-0000-0000-0000-000000000004', '00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000002', false, now() - interval '2 days'),
    ('40000000-0000-0000-0000-000000000005', '00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000002', false, now() - interval '1 day'),
    ('40000000-0000-0000-0000-000000000006', '00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000003', false, now()),
    ('40000000-0000-0000-0000-000000000007', '00000000-0000-0000-0000-0000000000a2', '30000000-0000-0000-0000-000000000001', true, now());
SQL

migrate "${after[@]}"

check() { # condition description
    local answer
    answer=$(sql "$database" -At -c "select ($1)")
    [[ $answer == t ]] || { echo "FAILED: $2" >&2; exit 1; }
}
check "(select array_agg(id::text order by id) = array['40000000-0000-0000-0000-000000000002',
                                                       '40000000-0000-0000-0000-000000000005',
                                                       '40000000-0000-0000-0000-000000000006',
                                                       '40000000-0000-0000-0000-000000000007']
        from public.user_subjects)" "one row per teacher and entry: the active copy, else the latest"
check "(select count(*) = 2 and bool_and(s.subject = c.subject) from public.user_subjects s
        join public.subjects_catalog c on c.id = s.subject_catalog_id where s.is_active)" \
    "each teacher keeps their active subject, with the catalog's texts"
check "(select exists (select 1 from pg_constraint where conname = 'user_subjects_user_catalog_entry_key'))" \
    "the table holds the one-choice rule"
echo "subject_merge_check: all checks passed"
