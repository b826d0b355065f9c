-- The administrators' people procedures on a database of their own: the dashboard's counters
-- counted exactly, and the account list's order, search and paging, where no other test's rows can
-- interfere. Run after rules_check.sql by run_rules_check.sh, in one transaction that is rolled back;
-- the first failed check stops the run with "FAILED: <what>".
\set ON_ERROR_STOP 1
\pset pager off
SET client_min_messages = warning;

BEGIN;

CREATE FUNCTION pg_temp.as_user(p_id uuid, p_app_meta jsonb DEFAULT '{}') RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('request.jwt.claims',
                       jsonb_build_object('sub', p_id, 'role', 'authenticated', 'app_metadata', p_app_meta)::text,
                       true);
    EXECUTE 'SET LOCAL ROLE authenticated';
END
$$;

CREATE FUNCTION pg_temp.as_superuser() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('request.jwt.claims', '', true);
    EXECUTE 'RESET ROLE';
END
$$;

CREATE FUNCTION pg_temp.expect(p_ok boolean, p_what text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    IF p_ok IS DISTINCT FROM true THEN
        RAISE EXCEPTION 'FAILED: %', p_what;
    END IF;
END
$$;

-- Accounts: the administrator (by app metadata), two active teachers, one suspended, one of another status.
INSERT INTO auth.users (id, email, raw_app_meta_data, raw_user_meta_data, created_at) VALUES
    ('00000000-0000-4000-8000-0000000000a1', 'admin@check.example.com', '{"role": "admin"}', '{"full_name": "مدير"}',
     now() - interval '5 days'),
    ('00000000-0000-4000-8000-000000000001', 'one@check.example.com', '{}', '{"full_name": "خصم 100%"}',
     now() - interval '4 days'),
    ('00000000-0000-4000-8000-000000000002', 'two@check.example.com', '{}', '{"full_name": "خصم 1000"}',
     now() - interval '3 days'),
    ('00000000-0000-4000-8000-000000000003', 'three@check.example.com', '{}', '{"full_name": "فريق_أ"}',
     now() - interval '2 days'),
    ('00000000-0000-4000-8000-000000000004', 'four@check.example.com', '{}', '{"full_name": "فريقXأ"}',
     now() - interval '2 days');
UPDATE public.profiles p SET created_at = u.created_at FROM auth.users u WHERE u.id = p.id;
UPDATE public.profiles SET status = 'suspended' WHERE id = '00000000-0000-4000-8000-000000000002';
UPDATE public.profiles SET status = 'pending' WHERE id = '00000000-0000-4000-8000-000000000004';

-- Sources: the three built-in ones, a curated one, a stopped curated one and a switched-off aggregate one.
INSERT INTO public.question_sources (code, name_ar, source_type, enabled) VALUES
    ('custom_check', 'مصدر', 'custom', true),
    ('custom_stopped_check', 'مصدر موقوف', 'custom', false),
    ('aggregate_check', 'مجمع', 'aggregate', false);

INSERT INTO public.subjects_catalog (stage, grade, period, subject, is_active) VALUES
    ('الابتدائية', 'الأول', 'الفصل الأول', 'العلوم', true),
    ('الابتدائية', 'الثاني', 'الفصل الأول', 'العلوم', true),
    ('الابتدائية', 'الثالث', 'الفصل الأول', 'العلوم', false);

-- Questions: one published curated row; the others miss one condition each.
INSERT INTO public.questions (id, owner_id, source_type, is_active, moderation_status, source_review_status) VALUES
    ('q-published', '00000000-0000-4000-8000-0000000000a1', 'custom_check', true, 'published', 'published'),
    ('q-inactive', '00000000-0000-4000-8000-0000000000a1', 'custom_check', false, 'published', 'published'),
    ('q-draft', '00000000-0000-4000-8000-0000000000a1', 'custom_check', true, 'published', 'draft'),
    ('q-unreviewed', '00000000-0000-4000-8000-0000000000a1', 'custom_check', true, 'published', NULL),
    ('q-reported', '00000000-0000-4000-8000-0000000000a1', 'custom_check', true, 'reported', 'published'),
    ('q-aggregate', '00000000-0000-4000-8000-0000000000a1', 'aggregate_check', true, 'published', 'published'),
    ('q-stopped-source', '00000000-0000-4000-8000-0000000000a1', 'custom_stopped_check', true, 'published',
     'published'),
    ('q-teacher', '00000000-0000-4000-8000-000000000001', 'my', true, 'published', 'published'),
    ('q-bank', '00000000-0000-4000-8000-000000000001', 'bank', true, 'published', 'published'),
    ('q-no-source', '00000000-0000-4000-8000-000000000001', 'gone_source', true, 'published', 'published');

-- Reports in every state, written past the filing rules.
SET LOCAL session_replication_role = replica;
INSERT INTO public.question_reports (question_id, reporter_id, reason, status) VALUES
    ('q-teacher', '00000000-0000-4000-8000-000000000003', 'other', 'reported'),
    ('q-bank', '00000000-0000-4000-8000-000000000003', 'other', 'awaiting_review'),
    ('q-published', '00000000-0000-4000-8000-000000000003', 'other', 'needs_changes'),
    ('q-draft', '00000000-0000-4000-8000-000000000003', 'other', 'resolved'),
    ('q-inactive', '00000000-0000-4000-8000-000000000003', 'other', 'dismissed');
SET LOCAL session_replication_role = origin;

-- Moderators: two who can review, one whose right is switched off, and one whose account is suspended (its
-- switch still on), who reviews nothing while suspended.
INSERT INTO public.question_moderators (user_id, role, enabled) VALUES
    ('00000000-0000-4000-8000-000000000001', 'general', true),
    ('00000000-0000-4000-8000-000000000002', 'general', true),
    ('00000000-0000-4000-8000-000000000003', 'subject', true),
    ('00000000-0000-4000-8000-000000000004', 'subject', false);

SELECT pg_temp.as_user('00000000-0000-4000-8000-0000000000a1', '{"role": "admin"}');
SELECT pg_temp.expect(
    (SELECT (users_total, users_active, users_suspended, open_reports, question_sources_total,
             question_sources_enabled, subjects_active, published_questions, active_moderators)
            = (5::bigint, 3::bigint, 1::bigint, 3::bigint, 6::bigint, 4::bigint, 2::bigint, 1::bigint, 2::bigint)
     FROM public.admin_get_dashboard_metrics()),
    'the dashboard counts every counter as it is defined');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.admin_get_dashboard_metrics()), 'the dashboard is one row');

-- The list: newest first, ties by id; the total on every row; the limit kept within 1 to 100.
SELECT pg_temp.expect(
    (SELECT array_agg(email ORDER BY ordinality) FROM public.admin_list_users('', '', 25, 0) WITH ORDINALITY)
        = ARRAY['three@check.example.com', 'four@check.example.com', 'two@check.example.com',
                'one@check.example.com', 'admin@check.example.com'],
    'accounts come newest first, those of the same age in id order');
SELECT pg_temp.expect(
    (SELECT array_agg(id::text ORDER BY ordinality) FROM public.admin_list_users('', '', 2, 0) WITH ORDINALITY)
        = ARRAY['00000000-0000-4000-8000-000000000003', '00000000-0000-4000-8000-000000000004'],
    'accounts of the same age come in id order');
SELECT pg_temp.expect((SELECT bool_and(total_count = 5) FROM public.admin_list_users('', '', 2, 2)),
                      'every row carries the total of all matches');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.admin_list_users('', '', 0, 0)), 'a limit below 1 is 1');
SELECT pg_temp.expect((SELECT count(*) = 5 FROM public.admin_list_users('', '', 1000, 0)),
                      'a large limit is kept to 100');
SELECT pg_temp.expect((SELECT count(*) = 5 FROM public.admin_list_users('', '', 25, -10)),
                      'a negative offset is the first page');
SELECT pg_temp.expect(
    (SELECT array_agg(email) FROM public.admin_list_users('', '', 2, 40)) = ARRAY['admin@check.example.com'],
    'an offset past the end gives the last page');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.admin_list_users('nobody', '', 25, 30)),
                      'no match gives no row at any offset');

-- Search: name or e-mail, case-insensitive, wildcards literal; status filter.
SELECT pg_temp.expect((SELECT array_agg(email) FROM public.admin_list_users('100%', '', 25, 0))
                          = ARRAY['one@check.example.com'], 'percent is literal');
SELECT pg_temp.expect((SELECT array_agg(email) FROM public.admin_list_users('ق_', '', 25, 0))
                          = ARRAY['three@check.example.com'], 'underscore is literal');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.admin_list_users(' TWO@CHECK ', '', 25, 0)),
                      'e-mail search ignores case and blanks around');
SELECT pg_temp.expect((SELECT array_agg(email) FROM public.admin_list_users('', 'Suspended', 25, 0))
                          = ARRAY['two@check.example.com'], 'the status filter');
SELECT pg_temp.expect((SELECT admin_role FROM public.admin_list_users('admin@', '', 25, 0)) = 'admin',
                      'an app-metadata administrator is listed with the role');

SELECT pg_temp.as_superuser();
\echo 'admin_people_check: all checks passed'
ROLLBACK;
