#!/usr/bin/env bash
# Loads backend/seed twice, as ./dev run does at every start, into a database of its own migrated from
# scratch, and checks that the demo teacher's active subject names an active entry of the seeded
# catalog with the same texts, and that the admin panel's demo people are there once. The database is
# dropped afterwards.
#
# Needs ZELVORA_TEST_DB_URL (a superuser conninfo), as every backend test run through ./dev test.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd -P)
[[ -n ${ZELVORA_TEST_DB_URL-} ]] || { echo "ZELVORA_TEST_DB_URL is missing: run the tests through ./dev test" >&2; exit 1; }
psql_bin=$(command -v psql || true)
[[ -n $psql_bin ]] || psql_bin=/usr/lib/postgresql/15/bin/psql

database="seed_check_$$_$RANDOM"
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

variables=$(mktemp)
trap 'rm -f "$variables"; cleanup' EXIT
printf '\\set teacher_email %s\n\\set teacher_password %s\n\\set admin_email %s\n\\set admin_password %s\n' \
    teacher@seed-check.example.com "pw-$RANDOM$RANDOM" admin@seed-check.example.com "pw-$RANDOM$RANDOM" >"$variables"
printf '\\set moderator_email %s\n\\set moderator_password %s\n' \
    moderator@seed-check.example.com "pw-$RANDOM$RANDOM" >>"$variables"
for run in 1 2; do
    for file in "$root"/backend/seed/*.sql; do
        sql "$database" --single-transaction -f "$variables" -f "$file" >/dev/null ||
            { echo "FAILED: seed run $run: $(basename "$file")" >&2; exit 1; }
    done
done

check() { # condition description
    local answer
    answer=$(sql "$database" -At -c "select ($1)")
    [[ $answer == t ]] || { echo "FAILED: $2" >&2; exit 1; }
}
check "(select count(*) = 1 from public.user_subjects s join auth.users u on u.id = s.user_id
        join public.subjects_catalog c on c.id = s.subject_catalog_id
        where u.email = 'teacher@seed-check.example.com' and s.is_active and c.is_active
          and s.subject_catalog_id = '6f1c2a10-5e1d-4c2b-9a51-0d3e7c000001'
          and (s.stage, s.grade, s.period, s.subject) = (c.stage, c.grade, c.period, c.subject)
          and (c.stage, c.grade, c.period, c.subject) = ('الابتدائية', 'الخامس', 'الفصل الأول', 'العلوم'))" \
    "the demo teacher's active subject is the seeded catalog entry"
check "(select count(distinct stage) >= 2 and count(distinct period) = 2 and count(*) filter (where not is_active) = 1
        from public.subjects_catalog)" "the catalog has several stages, both periods and one switched-off entry"
check "(select count(*) = count(distinct (stage, grade, period, subject)) from public.subjects_catalog)" \
    "a second load adds no entry twice"
check "(select count(*) = 1 from public.user_subjects)" "a second load adds no subject twice"
check "(select count(*) = 1 from public.question_cards c join auth.users u on u.id = c.owner_id
        where u.email = 'admin@seed-check.example.com' and c.is_public and c.card_type = 'number'
          and (c.stage, c.grade, c.period, c.subject) = ('الابتدائية', 'الخامس', 'الفصل الأول', 'العلوم'))" \
    "one public question card of the demo teacher's subject, by the demo administrator"
check "(select count(*) > 0 and count(*) = count(*) filter (where q.is_public and q.moderation_status = 'published'
                                                        and q.subject = e.subject and e.answer = q.correct)
          and count(*) = (select least(12, count(*)) from public.questions where id like 'demo\_q\_%' and unit = '1')
          and min(e.sort_order) = 1 and max(e.sort_order) = count(*) and count(distinct e.sort_order) = count(*)
        from public.question_card_entries e join public.questions q on q.id = e.question_id
        where e.card_id = 'demo_card_public_1')" \
    "the public card holds the bank's unit 1 questions, once each, numbered from 1"
check "(select count(*) = 30 and count(*) filter (where q.unit = '1') = 15 and bool_and(not q.is_public)
        from public.questions q join auth.users u on u.id = q.owner_id
        where u.email = 'teacher@seed-check.example.com' and q.id like 'demo\_tq\_%')" \
    "the demo teacher owns thirty private questions of units 1 and 2, once each"
check "(select count(*) > 0 and bool_and(owner_id is null and is_public and source_review_status = 'published')
        from public.questions where source_type = 'general')" \
    "the demo curated source's questions are published and have no owner"
# The demo review: the moderator of the teacher's subject sees the teacher's corrected question awaiting review.
check "(select count(*) = 1 from public.question_moderators m join auth.users u on u.id = m.user_id
        join public.question_moderator_subjects s on s.user_id = m.user_id
        where u.email = 'moderator@seed-check.example.com' and m.enabled and m.role = 'subject'
          and s.subject_catalog_id = '6f1c2a10-5e1d-4c2b-9a51-0d3e7c000001')" \
    "the demo moderator moderates the demo teacher's subject"
check "(select count(*) = 1 from public.question_reports r join public.questions q on q.id = r.question_id
        join auth.users t on t.id = q.owner_id
        where t.email = 'teacher@seed-check.example.com' and r.status = 'awaiting_review'
          and r.proposed_snapshot ->> 'correct' = 'ست' and q.moderation_status = 'under_review')" \
    "one question of the demo teacher has a correction awaiting review, once"
check "(select array_agg(e.action order by e.created_at) = array['reported', 'owner_correction_submitted']
        from public.question_moderation_events e)" "the demo report's history holds its filing and the correction"
answer=$(sql "$database" -At <<'SQL'
select set_config('request.jwt.claims', json_build_object('sub', u.id, 'role', 'authenticated')::text, false)
  from auth.users u where u.email = 'moderator@seed-check.example.com';
set role authenticated;
select count(*) from public.question_reports where status = 'awaiting_review';
SQL
)
[[ ${answer##*$'\n'} == 1 ]] || { echo "FAILED: the demo moderator reads the demo report (got: $answer)" >&2; exit 1; }
# The demo's story to its end: the moderator approves, the teacher is told and the corrected question is back.
sql "$database" >/dev/null <<'SQL'
select set_config('request.jwt.claims', json_build_object('sub', u.id, 'role', 'authenticated')::text, false)
  from auth.users u where u.email = 'moderator@seed-check.example.com';
set role authenticated;
select public.review_question_report(id, 'approve_correction', 'شكرًا') from public.question_reports;
SQL
check "(select count(*) = 1 from public.question_reports r join public.questions q on q.id = r.question_id
        where r.status = 'resolved' and q.moderation_status = 'published' and q.correct = 'ست')" \
    "the approved correction is in the published question"
check "(select count(*) = 1 from public.user_notifications n join auth.users t on t.id = n.user_id
        where t.email = 'teacher@seed-check.example.com' and n.notification_type like '%approved%')" \
    "the demo teacher is told of the approval"
check "(select admin_role = 'super_admin' from public.app_admins a join auth.users u on u.id = a.user_id
        where u.email = 'admin@seed-check.example.com')" "the demo administrator is a super administrator"
check "(select count(*) = 60 and bool_and(u.encrypted_password is null) from auth.users u
        where u.email like 'demo.teacher%@example.com')" "60 demo teachers without passwords, none added twice"
check "(select count(*) filter (where p.status = 'suspended') = 1 and count(distinct p.created_at) = 60
        from public.profiles p where p.email like 'demo.teacher%@example.com')" \
    "one demo teacher is suspended, and each is of another age"
echo "seed_check: all checks passed"
