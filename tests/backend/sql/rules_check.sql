-- Row rules and procedures of the accounts, subjects, moderators, calendar, notifications,
-- question bank, question cards, themes and visual settings, checked as the client roles see them.
--
-- Run as a superuser against a migrated database:
--   psql -X -v ON_ERROR_STOP=1 -d <db> -f tests/backend/sql/rules_check.sql
-- Everything happens in one transaction that is rolled back; the first failed check stops the run
-- with "FAILED: <what>".
\set ON_ERROR_STOP 1
\pset pager off
SET client_min_messages = warning;

BEGIN;

-- Switch the caller: claims as the gateway sets them, then the role (null role: back to the superuser).
CREATE FUNCTION pg_temp.act(p_claims jsonb, p_role text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('request.jwt.claims', coalesce(p_claims::text, ''), true);
    IF p_role IS NULL THEN
        EXECUTE 'RESET ROLE';
    ELSE
        EXECUTE format('SET LOCAL ROLE %I', p_role);
    END IF;
END
$$;

CREATE FUNCTION pg_temp.as_user(p_id uuid, p_app_meta jsonb DEFAULT '{}', p_user_meta jsonb DEFAULT '{}')
    RETURNS void LANGUAGE sql AS $$
    SELECT pg_temp.act(jsonb_build_object('sub', p_id, 'role', 'authenticated',
                                          'app_metadata', p_app_meta, 'user_metadata', p_user_meta),
                       'authenticated')
$$;

CREATE FUNCTION pg_temp.as_anon() RETURNS void LANGUAGE sql AS $$
    SELECT pg_temp.act('{"role":"anon"}', 'anon')
$$;

CREATE FUNCTION pg_temp.as_superuser() RETURNS void LANGUAGE sql AS $$
    SELECT pg_temp.act(NULL, NULL)
$$;

CREATE FUNCTION pg_temp.expect(p_ok boolean, p_what text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    IF p_ok IS DISTINCT FROM true THEN
        RAISE EXCEPTION 'FAILED: %', p_what;
    END IF;
END
$$;

-- Runs a statement that must fail with the given SQLSTATE (and, when given, a message part).
CREATE FUNCTION pg_temp.expect_error(p_sql text, p_state text, p_what text, p_message_part text DEFAULT NULL)
    RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    BEGIN
        EXECUTE p_sql;
    EXCEPTION WHEN OTHERS THEN
        IF SQLSTATE <> p_state THEN
            RAISE EXCEPTION 'FAILED: % (expected %, got %: %)', p_what, p_state, SQLSTATE, SQLERRM;
        END IF;
        IF p_message_part IS NOT NULL AND position(p_message_part IN SQLERRM) = 0 THEN
            RAISE EXCEPTION 'FAILED: % (message "%" lacks "%")', p_what, SQLERRM, p_message_part;
        END IF;
        RETURN;
    END;
    RAISE EXCEPTION 'FAILED: % (statement succeeded)', p_what;
END
$$;

-- Rows a statement touched (the row rules hide other users' rows instead of refusing them).
CREATE FUNCTION pg_temp.affected(p_sql text) RETURNS bigint
    LANGUAGE plpgsql AS $$
DECLARE
    n bigint;
BEGIN
    EXECUTE p_sql;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$$;

------------------------------------------------------------------------------------------------
-- Accounts
------------------------------------------------------------------------------------------------
-- t1, t2: teachers (t2 claims admin in user metadata); ad: admin by row; su: super admin by row;
-- nr: admin by row with no role; ma: admin by app-metadata role only; mo: moderator; sp: suspended.
INSERT INTO auth.users (id, email, raw_app_meta_data, raw_user_meta_data) VALUES
    ('00000000-0000-0000-0000-0000000000a1', 't1@example.com', '{}', '{"full_name":"  معلم أول "}'),
    ('00000000-0000-0000-0000-0000000000a2', 't2@example.com', '{}', '{"role":"admin"}'),
    ('00000000-0000-0000-0000-0000000000ad', 'ad@example.com', '{}', '{}'),
    ('00000000-0000-0000-0000-0000000000c5', 'su@example.com', '{}', '{}'),
    ('00000000-0000-0000-0000-0000000000b0', 'nr@example.com', '{}', '{}'),
    ('00000000-0000-0000-0000-0000000000e1', 'ma@example.com', '{"role":" Admin "}', '{}'),
    ('00000000-0000-0000-0000-0000000000f1', 'mo@example.com', '{}', '{}'),
    ('00000000-0000-0000-0000-0000000000f9', 'sp@example.com', '{}', '{}');
INSERT INTO public.app_admins (user_id, admin_role) VALUES
    ('00000000-0000-0000-0000-0000000000ad', 'admin'),
    ('00000000-0000-0000-0000-0000000000c5', ' Super_Admin '),
    ('00000000-0000-0000-0000-0000000000b0', NULL);
UPDATE public.profiles SET status = 'suspended' WHERE id = '00000000-0000-0000-0000-0000000000f9';

SELECT pg_temp.expect((SELECT count(*) = 8 FROM public.profiles), 'a profile per new user');
SELECT pg_temp.expect((SELECT status = 'active' AND full_name = 'معلم أول' AND email = 't1@example.com'
                       FROM public.profiles WHERE id = '00000000-0000-0000-0000-0000000000a1'),
                      'new profile is active with trimmed name and e-mail');
UPDATE auth.users SET email = 't1-new@example.com' WHERE id = '00000000-0000-0000-0000-0000000000a1';
SELECT pg_temp.expect((SELECT email = 't1-new@example.com' FROM public.profiles
                       WHERE id = '00000000-0000-0000-0000-0000000000a1'), 'profile follows an e-mail change');

-- Rights by table row and by app-metadata role; user metadata never counts.
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect(NOT public.is_admin() AND NOT public.is_super_admin() AND public.is_active_user(), 'teacher rights');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2', '{}', '{"role":"super_admin"}');
SELECT pg_temp.expect(NOT public.is_admin() AND NOT public.is_super_admin(), 'user-metadata role gives no rights');
SELECT pg_temp.expect(NOT public.can_review_any_questions(), 'user-metadata role gives no review right');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
SELECT pg_temp.expect(public.is_admin() AND NOT public.is_super_admin(), 'admin by row');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000c5');
SELECT pg_temp.expect(public.is_admin() AND public.is_super_admin(), 'super admin by row, role trimmed and case-folded');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000b0');
SELECT pg_temp.expect(public.is_admin() AND NOT public.is_super_admin(), 'row with null role: admin, not super');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000e1', '{"role":" Admin "}');
SELECT pg_temp.expect(public.is_admin() AND NOT public.is_super_admin(), 'admin by app-metadata role');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000e1', '{"role":"OWNER"}');
SELECT pg_temp.expect(public.is_admin() AND public.is_super_admin(), 'owner in app metadata is super admin');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000e1', '{"role":"super_admin"}');
SELECT pg_temp.expect(public.is_super_admin(), 'super_admin in app metadata');
SELECT pg_temp.as_anon();
SELECT pg_temp.expect(NOT public.is_admin() AND NOT public.is_active_user(), 'anon has no rights');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000f9');
SELECT pg_temp.expect(NOT public.is_active_user(), 'suspended user is not active');

-- profiles: own row, administrators all; nobody writes, status least of all.
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.profiles), 'teacher reads only own profile');
SELECT pg_temp.expect_error($$UPDATE public.profiles SET status = 'active'$$, '42501', 'teacher cannot write status');
SELECT pg_temp.expect_error($$UPDATE public.profiles SET full_name = 'x'$$, '42501', 'teacher cannot write profile');
SELECT pg_temp.expect_error($$INSERT INTO public.profiles (id) VALUES (gen_random_uuid())$$, '42501', 'no profile inserts');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
SELECT pg_temp.expect((SELECT count(*) = 8 FROM public.profiles), 'admin reads every profile');
SELECT pg_temp.expect_error($$UPDATE public.profiles SET status = 'suspended'$$, '42501', 'admin cannot write status directly');
SELECT pg_temp.as_anon();
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.profiles), 'anon reads no profile');

-- app_admins: own row only, never written by clients.
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.app_admins), 'admin reads only own app_admins row');
SELECT pg_temp.expect_error($$INSERT INTO public.app_admins (user_id) VALUES ('00000000-0000-0000-0000-0000000000a1')$$,
                            '42501', 'admin cannot insert app_admins');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.app_admins), 'teacher sees no app_admins row');
SELECT pg_temp.expect_error($$INSERT INTO public.app_admins (user_id) VALUES ('00000000-0000-0000-0000-0000000000a1')$$,
                            '42501', 'teacher cannot make self admin');

------------------------------------------------------------------------------------------------
-- Subject catalog
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_superuser();
INSERT INTO public.subjects_catalog (id, stage, grade, period, subject, is_active) VALUES
    ('30000000-0000-0000-0000-000000000001', 'المرحلة الابتدائية', 'الصف الرابع', 'الفصل الأول', 'رياضيات', true),
    ('30000000-0000-0000-0000-000000000002', 'المرحلة الابتدائية', 'الصف الرابع', 'الفصل الأول', 'علوم', true),
    ('30000000-0000-0000-0000-000000000003', 'المرحلة الابتدائية', 'الصف الرابع', 'الفصل الأول', 'لغتي', true),
    ('30000000-0000-0000-0000-000000000009', 'المرحلة الابتدائية', 'الصف الرابع', 'الفصل الأول', 'موقوفة', false);

SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect((SELECT count(*) = 3 AND bool_and(is_active) FROM public.subjects_catalog
                       WHERE id::text LIKE '30000000-%'), 'teacher reads the active catalog entries only');
SELECT pg_temp.expect_error($$INSERT INTO public.subjects_catalog (stage, grade, period, subject) VALUES ('a', 'b', 'c', 'd')$$,
                            '42501', 'teacher cannot add a catalog entry');
SELECT pg_temp.expect_error($$UPDATE public.subjects_catalog SET is_active = true$$, '42501', 'teacher cannot switch entries');
SELECT pg_temp.expect_error($$DELETE FROM public.subjects_catalog$$, '42501', 'teacher cannot delete entries');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
SELECT pg_temp.expect((SELECT count(*) = 4 FROM public.subjects_catalog WHERE id::text LIKE '30000000-%'),
                      'admin reads every catalog entry');
SELECT pg_temp.expect_error($$UPDATE public.subjects_catalog SET is_active = true$$, '42501', 'admin writes only by procedures');
SELECT pg_temp.as_anon();
SELECT pg_temp.expect_error($$SELECT count(*) FROM public.subjects_catalog$$, '42501', 'anon cannot read the catalog');

------------------------------------------------------------------------------------------------
-- user_subjects
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
-- The texts a client sends are replaced by the catalog's.
INSERT INTO public.user_subjects (user_id, subject_catalog_id, stage, grade, period, subject, is_active) VALUES
    ('00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000001', 'مرحلة مزورة', '', '', 'مادة مزورة', true),
    ('00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000002', '', '', '', '', false);
SELECT pg_temp.expect((SELECT stage = 'المرحلة الابتدائية' AND grade = 'الصف الرابع' AND period = 'الفصل الأول'
                              AND subject = 'رياضيات'
                       FROM public.user_subjects WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000001'),
                      'texts are copied from the catalog entry');
UPDATE public.user_subjects SET subject = 'مادة مزورة' WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000001';
SELECT pg_temp.expect((SELECT subject = 'رياضيات' FROM public.user_subjects
                       WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000001'), 'an update keeps the catalog texts');
SELECT pg_temp.expect_error($$INSERT INTO public.user_subjects (subject_catalog_id) VALUES (gen_random_uuid())$$,
                            '23503', 'unknown catalog entry refused');
SELECT pg_temp.expect_error($$INSERT INTO public.user_subjects (subject_catalog_id) VALUES ('30000000-0000-0000-0000-000000000009')$$,
                            '23514', 'inactive catalog entry refused');
SELECT pg_temp.expect_error($$UPDATE public.user_subjects SET subject_catalog_id = '30000000-0000-0000-0000-000000000009'
                              WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000002'$$,
                            '23514', 'moving a row to an inactive entry refused');
SELECT pg_temp.expect_error($$INSERT INTO public.user_subjects (subject_catalog_id, is_active) VALUES ('30000000-0000-0000-0000-000000000003', true)$$,
                            '23505', 'second active subject refused');
SELECT pg_temp.expect_error($$INSERT INTO public.user_subjects (subject_catalog_id) VALUES ('30000000-0000-0000-0000-000000000002')$$,
                            '23505', 'the same catalog entry chosen twice refused');
SELECT pg_temp.expect_error($$INSERT INTO public.user_subjects (user_id, subject_catalog_id)
                              VALUES ('00000000-0000-0000-0000-0000000000a2', '30000000-0000-0000-0000-000000000003')$$,
                            '42501', 'subject for another user refused');
-- Activation by two table writes still works for a client that writes the table itself.
UPDATE public.user_subjects SET is_active = false WHERE user_id = '00000000-0000-0000-0000-0000000000a1';
UPDATE public.user_subjects SET is_active = true WHERE subject = 'علوم';
SELECT pg_temp.expect((SELECT subject = 'علوم' FROM public.user_subjects WHERE is_active), 'activation by two updates');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.user_subjects), 'other teacher sees no subjects of t1');
SELECT pg_temp.expect(pg_temp.affected($$UPDATE public.user_subjects SET is_active = false$$) = 0, 'other teacher updates none');
SELECT pg_temp.expect(pg_temp.affected($$DELETE FROM public.user_subjects$$) = 0, 'other teacher deletes none');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000f9');
SELECT pg_temp.expect_error($$INSERT INTO public.user_subjects (subject_catalog_id) VALUES ('30000000-0000-0000-0000-000000000003')$$,
                            '42501', 'suspended user cannot choose subjects');
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect_error($$DELETE FROM public.subjects_catalog WHERE id = '30000000-0000-0000-0000-000000000002'$$,
                            '23503', 'a chosen catalog entry cannot be deleted');

-- replace_my_subjects and set_my_active_subject: one step each, own rows only.
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT public.replace_my_subjects(ARRAY['30000000-0000-0000-0000-000000000003',
                                        '30000000-0000-0000-0000-000000000001']::uuid[],
                                  '30000000-0000-0000-0000-000000000001');
SELECT pg_temp.expect((SELECT count(*) = 2
                              AND count(*) FILTER (WHERE is_active) = 1
                              AND bool_or(is_active AND subject = 'رياضيات')
                              AND bool_or(NOT is_active AND subject = 'لغتي')
                       FROM public.user_subjects), 'replace: exactly the given subjects, the named one active');
CREATE TEMP TABLE t1_rows AS SELECT id, subject_catalog_id, is_active FROM public.user_subjects;
GRANT SELECT ON t1_rows TO PUBLIC;
SELECT pg_temp.expect_error($$SELECT public.replace_my_subjects(ARRAY['30000000-0000-0000-0000-000000000002',
                                   gen_random_uuid()], '30000000-0000-0000-0000-000000000002')$$,
                            '23503', 'replace naming an unknown entry refused');
SELECT pg_temp.expect_error($$SELECT public.replace_my_subjects(ARRAY['30000000-0000-0000-0000-000000000002',
                                   '30000000-0000-0000-0000-000000000009']::uuid[], '30000000-0000-0000-0000-000000000002')$$,
                            '23503', 'replace naming an inactive entry refused');
SELECT pg_temp.expect_error($$SELECT public.replace_my_subjects(ARRAY['30000000-0000-0000-0000-000000000002']::uuid[],
                                   '30000000-0000-0000-0000-000000000001')$$,
                            '22023', 'replace with an active subject outside the list refused');
SELECT pg_temp.expect_error($$SELECT public.replace_my_subjects(ARRAY['30000000-0000-0000-0000-000000000002',
                                   '30000000-0000-0000-0000-000000000002']::uuid[], '30000000-0000-0000-0000-000000000002')$$,
                            '22023', 'replace naming a subject twice refused');
SELECT pg_temp.expect_error($$SELECT public.replace_my_subjects(ARRAY[]::uuid[], NULL)$$, '22023', 'replace with nothing refused');
SELECT pg_temp.expect((SELECT count(*) = 2 FROM public.user_subjects s JOIN t1_rows r USING (id, subject_catalog_id, is_active))
                      AND (SELECT count(*) = 2 FROM public.user_subjects), 'refused replacements leave the rows as they were');

SELECT public.set_my_active_subject((SELECT id FROM t1_rows WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000003'));
SELECT pg_temp.expect((SELECT subject = 'لغتي' FROM public.user_subjects WHERE is_active)
                      AND (SELECT count(*) = 1 FROM public.user_subjects WHERE is_active), 'activation moves the one mark');
SELECT public.set_my_active_subject((SELECT id FROM t1_rows WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000003'));
SELECT pg_temp.expect((SELECT subject = 'لغتي' FROM public.user_subjects WHERE is_active), 'activating the active row again changes nothing');
SELECT pg_temp.expect_error($$SELECT public.set_my_active_subject(gen_random_uuid())$$, 'PT404', 'activating an unknown row refused');

SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2');
SELECT pg_temp.expect_error($$SELECT public.set_my_active_subject((SELECT id FROM t1_rows WHERE NOT is_active LIMIT 1))$$,
                            'PT404', 'activating another teacher''s row refused');
SELECT public.replace_my_subjects(ARRAY['30000000-0000-0000-0000-000000000002']::uuid[], '30000000-0000-0000-0000-000000000002');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.user_subjects), 'the second teacher replaces only their own rows');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect((SELECT count(*) = 2 FROM public.user_subjects)
                      AND (SELECT subject = 'لغتي' FROM public.user_subjects WHERE is_active),
                      'the first teacher''s rows are untouched by the second');

-- A deactivated entry: its row stays and may lose its mark, but cannot be made active again.
SELECT pg_temp.as_superuser();
UPDATE public.subjects_catalog SET is_active = false WHERE id = '30000000-0000-0000-0000-000000000001';
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect_error($$SELECT public.set_my_active_subject((SELECT id FROM t1_rows
                                   WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000001'))$$,
                            '23514', 'activating a row of a switched-off entry refused');
SELECT pg_temp.expect((SELECT subject = 'لغتي' FROM public.user_subjects WHERE is_active), 'the refused activation changed nothing');

SELECT pg_temp.as_anon();
SELECT pg_temp.expect_error($$SELECT public.replace_my_subjects(ARRAY['30000000-0000-0000-0000-000000000002']::uuid[],
                                   '30000000-0000-0000-0000-000000000002')$$, '42501', 'anon cannot replace subjects');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000f9');
SELECT pg_temp.expect_error($$SELECT public.replace_my_subjects(ARRAY['30000000-0000-0000-0000-000000000002']::uuid[],
                                   '30000000-0000-0000-0000-000000000002')$$, '42501', 'suspended user cannot replace subjects');
SELECT pg_temp.as_superuser();
UPDATE public.subjects_catalog SET is_active = true WHERE id = '30000000-0000-0000-0000-000000000001';

------------------------------------------------------------------------------------------------
-- Moderators
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect_error($$INSERT INTO public.question_moderators (user_id, role, enabled)
                              VALUES ('00000000-0000-0000-0000-0000000000a1', 'general', true)$$,
                            '42501', 'teacher cannot make self moderator');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000e1', '{"role":"admin"}');
-- The client's upsert: no conflict target, merges on the key; assigned_by is the writer.
INSERT INTO public.question_moderators (user_id, role, enabled, note, assigned_by, created_at)
VALUES ('00000000-0000-0000-0000-0000000000f1', 'subject', true, 'مادة العلوم', '00000000-0000-0000-0000-0000000000a1',
        now() - interval '3 days');
INSERT INTO public.question_moderator_subjects (user_id, subject_catalog_id) VALUES
    ('00000000-0000-0000-0000-0000000000f1', '10000000-0000-0000-0000-000000000001'),
    ('00000000-0000-0000-0000-0000000000f1', '10000000-0000-0000-0000-000000000002');
SELECT pg_temp.expect((SELECT assigned_by = '00000000-0000-0000-0000-0000000000e1' FROM public.question_moderators),
                      'assigned_by is the writing administrator');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
INSERT INTO public.question_moderators (user_id, role, enabled, note, assigned_by)
VALUES ('00000000-0000-0000-0000-0000000000f1', 'general', true, '', NULL)
ON CONFLICT (user_id) DO UPDATE SET role = excluded.role, enabled = excluded.enabled, note = excluded.note,
                                    assigned_by = excluded.assigned_by;
SELECT pg_temp.expect((SELECT role = 'general' AND created_at < now() - interval '2 days'
                              AND assigned_by = '00000000-0000-0000-0000-0000000000ad'
                       FROM public.question_moderators), 'overwrite keeps created_at, records the new writer');
SELECT pg_temp.expect((SELECT count(*) = 2 FROM public.question_moderator_subjects), 'admin reads moderator subjects');
SELECT pg_temp.expect(public.can_review_any_questions(), 'admin may review');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000f1');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.question_moderators), 'moderator reads own row');
SELECT pg_temp.expect(public.can_review_any_questions() AND NOT public.is_admin(), 'enabled moderator may review');
SELECT pg_temp.expect(pg_temp.affected($$UPDATE public.question_moderators SET role = 'general'$$) = 0,
                      'moderator cannot change own assignment');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.question_moderators), 'teacher reads no moderator row');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.question_moderator_subjects), 'teacher reads no moderator subjects');
SELECT pg_temp.expect(NOT public.can_review_any_questions(), 'teacher may not review');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
UPDATE public.question_moderators SET enabled = false WHERE user_id = '00000000-0000-0000-0000-0000000000f1';
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000f1');
SELECT pg_temp.expect(NOT public.can_review_any_questions(), 'disabled moderator may not review');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
DELETE FROM public.question_moderators WHERE user_id = '00000000-0000-0000-0000-0000000000f1';
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.question_moderator_subjects), 'removal takes the subject rows');

------------------------------------------------------------------------------------------------
-- Legal documents
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_superuser();
INSERT INTO public.legal_documents (document_type, version, title_ar, content_ar, effective_on, is_active) VALUES
    ('privacy_policy', 'check-1', 'سياسة', 'نص', '2025-01-01', true),
    ('privacy_policy', 'check-0', 'سياسة قديمة', 'نص', '2024-01-01', false);
SELECT pg_temp.as_anon();
SELECT pg_temp.expect((SELECT count(*) FILTER (WHERE version = 'check-1') = 1
                              AND count(*) FILTER (WHERE version = 'check-0') = 0 FROM public.legal_documents),
                      'anon reads active legal documents only');
SELECT pg_temp.expect_error($$INSERT INTO public.legal_documents (document_type, version, title_ar, content_ar, effective_on)
                              VALUES ('terms_conditions', 'x', 'x', 'x', '2025-01-01')$$, '42501', 'anon cannot publish');

------------------------------------------------------------------------------------------------
-- Academic terms and the term-end reset
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_superuser();
DELETE FROM public.user_subjects;
-- t1 and mo chose their subjects during the term that has ended; t2 chose after it ended.
INSERT INTO public.user_subjects (user_id, subject_catalog_id, subject, is_active, created_at) VALUES
    ('00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000001', 'رياضيات', true, now() - interval '30 days'),
    ('00000000-0000-0000-0000-0000000000f1', '30000000-0000-0000-0000-000000000002', 'علوم', true, now() - interval '30 days'),
    ('00000000-0000-0000-0000-0000000000a2', '30000000-0000-0000-0000-000000000003', 'لغتي', true, now());
INSERT INTO public.academic_terms (id, academic_year_label, term_name, starts_on, ends_on, is_enabled) VALUES
    ('20000000-0000-0000-0000-000000000001', '1447', 'الفصل الدراسي الأول', current_date - 100, current_date - 2, true),
    ('20000000-0000-0000-0000-000000000009', '1446', 'فصل موقوف', current_date - 300, current_date - 3, false);

SELECT pg_temp.as_anon();
SELECT pg_temp.expect_error($$SELECT * FROM public.sync_my_academic_term()$$, '42501', 'anon cannot sync');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect_error($$SELECT public.run_academic_term_reset()$$, '42501', 'clients cannot run the reset');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.academic_terms), 'teacher sees no calendar rows');

CREATE TEMP TABLE sync1 AS SELECT * FROM public.sync_my_academic_term();
SELECT pg_temp.expect((SELECT count(*) = 1 FROM sync1), 'sync returns one row');
SELECT pg_temp.expect((SELECT subjects_were_reset AND current_term_id IS NULL AND term_name IS NULL AND reset_at IS NOT NULL
                       FROM sync1), 'ended term without a successor: reset reported, no current term');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.user_subjects), 'subjects chosen during the term are gone');
SELECT pg_temp.expect((SELECT NOT subjects_were_reset FROM public.sync_my_academic_term()), 'the reset is reported once');

SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2');
SELECT pg_temp.expect((SELECT NOT subjects_were_reset FROM public.sync_my_academic_term()), 'untouched account gets no notice');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.user_subjects), 'subjects chosen after the term end stay');

SELECT pg_temp.as_superuser();
SELECT pg_temp.expect((SELECT removed_count = 2 FROM public.academic_term_resets
                       WHERE term_id = '20000000-0000-0000-0000-000000000001'), 'the reset ran once, for two rows');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.academic_term_resets
                       WHERE term_id = '20000000-0000-0000-0000-000000000009'), 'a disabled term resets nothing');
SELECT pg_temp.expect(public.run_academic_term_reset() = 0, 'the scheduler finds nothing left to do');
INSERT INTO public.academic_terms (id, academic_year_label, term_name, starts_on, ends_on, is_enabled) VALUES
    ('20000000-0000-0000-0000-000000000002', '1447', 'الفصل الدراسي الثاني', current_date - 1, current_date + 90, true);

-- The moderator's subjects went in the same reset; their first sync after it falls in the new term.
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000f1');
CREATE TEMP TABLE sync2 AS SELECT * FROM public.sync_my_academic_term();
SELECT pg_temp.expect((SELECT subjects_were_reset AND current_term_id = '20000000-0000-0000-0000-000000000002'
                              AND term_name = 'الفصل الدراسي الثاني' AND academic_year_label = '1447'
                              AND starts_on = current_date - 1 AND ends_on = current_date + 90
                       FROM sync2), 'reset reported with the new current term');
SELECT pg_temp.expect((SELECT NOT subjects_were_reset AND current_term_id IS NOT NULL FROM public.sync_my_academic_term()),
                      'second sync in the new term: no notice');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
SELECT pg_temp.expect((SELECT count(*) = 3 FROM public.academic_terms), 'admin reads the calendar');

------------------------------------------------------------------------------------------------
-- Notifications
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_superuser();
SELECT public.create_user_notification('00000000-0000-0000-0000-0000000000a1', 'question_reported', 'بلاغ', 'نص');
SELECT public.create_user_notification('00000000-0000-0000-0000-0000000000a1', 'reviewer_message', 'رسالة', 'نص');
SELECT public.create_user_notification('00000000-0000-0000-0000-0000000000ad', 'question_reported', 'بلاغ', 'نص');
SELECT public.create_admin_notification('support_ticket_created', 'تذكرة', 'نص', 'support_ticket', '15');
SELECT public.create_admin_notification('question_report_created', 'بلاغ', 'نص', 'question_report', gen_random_uuid()::text);
SELECT public.create_admin_notification('other', 'أخرى', 'نص');

SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect_error($$SELECT public.create_user_notification('00000000-0000-0000-0000-0000000000a1', 'x', 'x', 'x')$$,
                            '42501', 'clients cannot create notifications');
SELECT pg_temp.expect((SELECT count(*) = 2 FROM public.user_notifications WHERE NOT is_read), 'teacher counts own unread');
SELECT pg_temp.expect_error($$INSERT INTO public.user_notifications (user_id) VALUES ('00000000-0000-0000-0000-0000000000a1')$$,
                            '42501', 'no direct notification inserts');
SELECT pg_temp.expect(public.get_my_admin_notification_unread_count() = 0, 'non-admin admin count is 0');
SELECT pg_temp.expect_error($$SELECT * FROM public.list_my_admin_notifications(200)$$, '42501', 'non-admin cannot list admin notifications');
SELECT pg_temp.expect_error($$SELECT public.mark_all_admin_notifications_read()$$, '42501', 'non-admin cannot mark admin notifications');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.admin_notifications), 'non-admin reads no admin notification');

SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.user_notifications), 'admin counts only own personal notifications');
SELECT public.mark_user_notification_read((SELECT id FROM public.user_notifications LIMIT 1));
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect((SELECT count(*) = 2 FROM public.user_notifications
                       WHERE user_id = '00000000-0000-0000-0000-0000000000a1' AND NOT is_read),
                      'marking touches only own notifications');
-- An admin marking another user's notification id changes nothing.
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
SELECT public.mark_user_notification_read('00000000-0000-0000-0000-000000000000');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT public.mark_user_notification_read((SELECT id FROM public.user_notifications WHERE title = 'بلاغ'));
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.user_notifications WHERE NOT is_read), 'mark one read');
SELECT pg_temp.expect(public.mark_all_user_notifications_read() = 1, 'mark all read counts what it marked');

SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
SELECT pg_temp.expect(public.get_my_admin_notification_unread_count() = 3, 'admin unread count');
SELECT pg_temp.expect((SELECT count(*) = 2 FROM public.list_my_admin_notifications(2)), 'list honours p_limit');
SELECT public.mark_admin_notification_read((SELECT id FROM public.list_my_admin_notifications(200) WHERE related_entity_type = 'support_ticket'));
SELECT pg_temp.expect(public.get_my_admin_notification_unread_count() = 2, 'admin read state after one mark');
SELECT pg_temp.expect((SELECT is_read FROM public.list_my_admin_notifications(200) WHERE related_entity_type = 'support_ticket'),
                      'listed as read');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000e1', '{"role":"admin"}');
SELECT pg_temp.expect(public.get_my_admin_notification_unread_count() = 3, 'read state is per administrator');
SELECT pg_temp.expect(public.mark_all_admin_notifications_read() = 3, 'mark all admin notifications');
SELECT pg_temp.expect(public.get_my_admin_notification_unread_count() = 0, 'none left unread');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2', '{}', '{"role":"admin"}');
SELECT pg_temp.expect(public.get_my_admin_notification_unread_count() = 0, 'user-metadata admin gets no admin count');

------------------------------------------------------------------------------------------------
-- Questions
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
INSERT INTO public.questions (id, owner_id, source_type, is_public, stage, grade, period, subject, unit, text, type,
                              options, correct, author, is_favorite, is_active, moderation_status, created_at, updated_at)
VALUES ('q_pub', '00000000-0000-0000-0000-0000000000a1', 'my', true, 's', 'g', 'p', 'رياضيات', '1', 'كم ٢+٢؟',
        'multiple_choice', '[{"id":"A","text":"4","is_correct":true}]', '4', 'المستخدم', false, true, 'published',
        '2025-03-09T10:04:05.120347', '2025-03-09T10:04:05.120347'),
       ('q_priv', '00000000-0000-0000-0000-0000000000a1', 'my', true, 's', 'g', 'p', 'رياضيات', '2', 'سؤال مبلغ',
        'true_false', '[]', 'صح', 'المستخدم', false, true, 'reported', '2025-03-09T10:04:05', '2025-03-09T10:04:05');
INSERT INTO public.questions (owner_id, text) VALUES ('00000000-0000-0000-0000-0000000000a1', 'بلا معرّف');
SELECT pg_temp.expect((SELECT moderation_status = 'published' FROM public.questions WHERE id = 'q_priv'),
                      'a teacher''s insert is published whatever it asks for');
SELECT pg_temp.as_superuser();
UPDATE public.questions SET moderation_status = 'reported' WHERE id = 'q_priv';
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect((SELECT count(*) = 3 FROM public.questions WHERE owner_id = '00000000-0000-0000-0000-0000000000a1'),
                      'owner reads own questions, an id is made when none is sent');
SELECT pg_temp.expect((SELECT to_json(created_at)::text = '"2025-03-09T10:04:05.120347"' FROM public.questions WHERE id = 'q_pub'),
                      'local time kept without an offset');
SELECT pg_temp.expect_error($$INSERT INTO public.questions (id, owner_id, source_type, text)
                              VALUES ('q_src', '00000000-0000-0000-0000-0000000000a1', 'arabic_general', 'x')$$,
                            '42501', 'teacher cannot write into a curated source');
SELECT pg_temp.expect_error($$INSERT INTO public.questions (id, owner_id, text)
                              VALUES ('q_other', '00000000-0000-0000-0000-0000000000a2', 'x')$$,
                            '42501', 'teacher cannot write questions for someone else');
SELECT pg_temp.expect_error($$UPDATE public.questions SET source_type = 'arabic_general' WHERE id = 'q_pub'$$,
                            '42501', 'teacher cannot move a question into a curated source');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2');
SELECT pg_temp.expect((SELECT array_agg(id) = ARRAY['q_pub'] FROM public.questions), 'others see only the published bank rows');
SELECT pg_temp.expect(pg_temp.affected($$UPDATE public.questions SET text = 'x'$$) = 0, 'others update none');
SELECT pg_temp.expect(pg_temp.affected($$DELETE FROM public.questions$$) = 0, 'others delete none');
SELECT pg_temp.as_anon();
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.questions), 'anon reads no questions');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000f9');
SELECT pg_temp.expect_error($$INSERT INTO public.questions (owner_id, text) VALUES ('00000000-0000-0000-0000-0000000000f9', 'x')$$,
                            '42501', 'suspended user cannot add questions');

------------------------------------------------------------------------------------------------
-- Question cards
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
INSERT INTO public.question_cards (id, owner_id, stage, grade, period, subject, letter, card_type, target_value, units,
                                   is_public, title, created_at, updated_at)
VALUES ('card_1', '00000000-0000-0000-0000-0000000000a1', 's', 'g', 'p', 'رياضيات', '3', 'number', '3', '["1","2"]',
        false, 'بطاقة 3', '2025-03-09T10:04:05.120', '2025-03-09T10:04:05.120');
INSERT INTO public.question_card_entries (id, card_id, question_id, subject, answer, sort_order) VALUES
    ('entry_2', 'card_1', 'q_pub', 'رياضيات', '4', 2),
    ('entry_1', 'card_1', 'q_priv', 'رياضيات', 'صح', 1);
SELECT pg_temp.expect_error($$INSERT INTO public.question_cards (id, owner_id, stage, grade, period, subject, is_public, title)
                              VALUES ('card_pub', '00000000-0000-0000-0000-0000000000a1', 's', 'g', 'p', 'x', true, 't')$$,
                            '42501', 'teacher cannot publish a card');
SELECT pg_temp.expect_error($$UPDATE public.question_cards SET is_public = true$$, '42501', 'cards are never updated');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.question_cards), 'others see no private card');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.question_card_entries), 'others see no private card entries');
SELECT pg_temp.expect_error($$INSERT INTO public.question_card_entries (id, card_id, question_id, subject, answer, sort_order)
                              VALUES ('entry_x', 'card_1', 'q_pub', 's', 'a', 3)$$,
                            '42501', 'others cannot add entries to a card');
SELECT pg_temp.expect(pg_temp.affected($$DELETE FROM public.question_cards$$) = 0, 'others delete no card');
SELECT pg_temp.as_superuser();
INSERT INTO public.question_cards (id, owner_id, stage, grade, period, subject, is_public, title)
VALUES ('card_shared', '00000000-0000-0000-0000-0000000000ad', 's', 'g', 'p', 'رياضيات', true, 'بطاقة عامة');
INSERT INTO public.question_card_entries (id, card_id, question_id, subject, answer, sort_order)
VALUES ('entry_s', 'card_shared', 'q_pub', 'رياضيات', '4', 1);
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2');
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.question_card_entries), 'public card entries are readable');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect((SELECT array_agg(id ORDER BY card_id, sort_order) = ARRAY['entry_1', 'entry_2']
                       FROM public.question_card_entries WHERE card_id IN ('card_1')), 'entries in card order');
DELETE FROM public.question_cards WHERE id = 'card_1';
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.question_card_entries WHERE card_id = 'card_1'),
                      'deleting a card removes its entries');

------------------------------------------------------------------------------------------------
-- Theme catalog
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_anon();
SELECT pg_temp.expect((SELECT array_agg(theme_key ORDER BY sort_order) = ARRAY['purple', 'blue', 'green', 'orange']
                              AND bool_and(is_system AND is_active) FROM public.app_theme_catalog),
                      'anon reads the four built-in themes');
SELECT pg_temp.expect_error($$INSERT INTO public.app_theme_catalog (theme_key, label_ar, color_hex) VALUES ('x', 'x', '#000000')$$,
                            '42501', 'anon cannot add a theme');
SELECT pg_temp.expect_error($$SELECT * FROM public.admin_list_theme_catalog()$$, '42501', 'anon cannot list as admin');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2', '{}', '{"role":"admin"}');
SELECT pg_temp.expect_error($$SELECT * FROM public.admin_list_theme_catalog()$$, '42501', 'user-metadata admin cannot list',
                            'Administrator rights required');
SELECT pg_temp.expect_error($$SELECT public.admin_save_theme_catalog(NULL, 'كحلي', '#1E3A5F', true, 50)$$, '42501',
                            'teacher cannot save a theme');
SELECT pg_temp.expect_error($$UPDATE public.app_theme_catalog SET is_active = false$$, '42501', 'no direct catalog writes');

SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
CREATE TEMP TABLE new_theme AS SELECT public.admin_save_theme_catalog(NULL, '  كحلي هادئ ', '1e3a5f', true, 50) AS k;
GRANT SELECT ON new_theme TO PUBLIC;
SELECT pg_temp.expect((SELECT k ~ '^theme_[0-9a-f]{12}$' FROM new_theme), 'new theme gets a lower-case key');
SELECT pg_temp.expect((SELECT label_ar = 'كحلي هادئ' AND color_hex = '#1E3A5F' AND is_active AND NOT is_system AND sort_order = 50
                       FROM public.admin_list_theme_catalog() WHERE theme_key = (SELECT k FROM new_theme)),
                      'saved label trimmed, colour normalised');
SELECT pg_temp.expect((SELECT count(*) = 5 FROM public.admin_list_theme_catalog()), 'admin lists every theme');
SELECT pg_temp.expect_error($$SELECT public.admin_save_theme_catalog('blue', 'أزرق', '#000000', true, 20)$$, '42501',
                            'built-in theme cannot be changed');
SELECT pg_temp.expect_error($$SELECT public.admin_save_theme_catalog(NULL, '', '#1E3A5F', true, 50)$$, '22023', 'label required');
SELECT pg_temp.expect_error($$SELECT public.admin_save_theme_catalog(NULL, 'x', '0x1E3A5F', true, 50)$$, '22023', 'colour checked');
SELECT pg_temp.expect_error($$SELECT public.admin_save_theme_catalog(NULL, 'x', '#1E3A5F', true, 10001)$$, '22023', 'order range');
SELECT pg_temp.expect_error($$SELECT public.admin_save_theme_catalog('no_such', 'x', '#1E3A5F', true, 1)$$, 'PT404', 'unknown key');
-- In use as the default theme: cannot be switched off.
SELECT public.admin_save_visual_settings((SELECT k FROM new_theme), '#1E3A5F', false, 'purple', '#5B3FD6', false, '',
                                         NULL, 'fill', NULL, NULL, 0.58);
SELECT pg_temp.expect_error(format($$SELECT public.admin_save_theme_catalog(%L, 'كحلي', '#1E3A5F', false, 50)$$,
                                   (SELECT k FROM new_theme)),
                            'P0001', 'theme in use cannot be deactivated', 'currently used');
SELECT pg_temp.expect((SELECT public.admin_save_theme_catalog(k, 'كحلي داكن', '#1E3A5F', true, 60) = k FROM new_theme),
                      'a theme in use can still be edited');
-- In use by an enabled occasion only: still refused; once the default moves away, allowed.
SELECT public.admin_save_visual_settings('purple', '#5B3FD6', true, (SELECT k FROM new_theme), '#1E3A5F', false, 'اليوم الوطني',
                                         NULL, 'cover', '2025-09-23T00:00:00Z', '2025-09-24T00:00:00Z', 0.5);
SELECT pg_temp.expect_error(format($$SELECT public.admin_save_theme_catalog(%L, 'كحلي', '#1E3A5F', false, 50)$$,
                                   (SELECT k FROM new_theme)),
                            'P0001', 'occasion theme cannot be deactivated', 'currently used');
SELECT public.admin_save_visual_settings('purple', '#5B3FD6', false, (SELECT k FROM new_theme), '#1E3A5F', false, '',
                                         NULL, 'fill', NULL, NULL, 0.58);
SELECT pg_temp.expect((SELECT public.admin_save_theme_catalog(k, 'كحلي', '#1E3A5F', false, 50) = k FROM new_theme),
                      'unused theme can be deactivated');
SELECT pg_temp.as_anon();
SELECT pg_temp.expect((SELECT NOT is_active FROM public.app_theme_catalog WHERE theme_key = (SELECT k FROM new_theme)),
                      'anon reads inactive themes too');

------------------------------------------------------------------------------------------------
-- User visual preferences
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
INSERT INTO public.user_visual_preferences (user_id, theme_id, occasion_override_marker)
VALUES ('00000000-0000-0000-0000-0000000000a1', 'green', NULL)
ON CONFLICT (user_id) DO UPDATE SET theme_id = excluded.theme_id, occasion_override_marker = excluded.occasion_override_marker;
INSERT INTO public.user_visual_preferences (user_id, theme_id, occasion_override_marker)
VALUES ('00000000-0000-0000-0000-0000000000a1', 'blue', '2025-09-23T00:00:00.000Z')
ON CONFLICT (user_id) DO UPDATE SET theme_id = excluded.theme_id, occasion_override_marker = excluded.occasion_override_marker;
SELECT pg_temp.expect((SELECT theme_id = 'blue' AND occasion_override_marker = '2025-09-23T00:00:00.000Z'
                       FROM public.user_visual_preferences), 'upsert on user_id keeps one row');
SELECT pg_temp.expect_error($$INSERT INTO public.user_visual_preferences (user_id, theme_id)
                              VALUES ('00000000-0000-0000-0000-0000000000a2', 'green')$$,
                            '42501', 'cannot write another user''s theme');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2');
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.user_visual_preferences), 'others read no theme choice');
SELECT pg_temp.expect(pg_temp.affected($$UPDATE public.user_visual_preferences SET theme_id = 'orange'$$) = 0,
                      'others update no theme choice');
SELECT pg_temp.as_anon();
SELECT pg_temp.expect((SELECT count(*) = 0 FROM public.user_visual_preferences), 'anon reads no theme choice');

------------------------------------------------------------------------------------------------
-- Visual settings and the app-visuals bucket
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_anon();
SELECT pg_temp.expect((SELECT count(*) = 1 FROM public.app_visual_settings WHERE id = 'global'), 'anon reads the global row');
SELECT pg_temp.expect_error($$SELECT public.admin_save_visual_settings('blue', '#2563EB', false, 'blue', '#2563EB', false, '',
                              NULL, 'fill', NULL, NULL, 0.58)$$, '42501', 'anon cannot save visual settings');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a2', '{}', '{"role":"admin"}');
SELECT pg_temp.expect_error($$SELECT public.admin_save_visual_settings('blue', '#2563EB', false, 'blue', '#2563EB', false, '',
                              NULL, 'fill', NULL, NULL, 0.58)$$, '42501', 'user-metadata admin cannot save visual settings');
SELECT pg_temp.expect_error($$UPDATE public.app_visual_settings SET default_theme_id = 'blue'$$, '42501', 'no direct settings writes');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000e1', '{"role":"admin"}');
SELECT public.admin_save_visual_settings(' Blue ', '2563eb', true, '  ', '#0b7a55', true, '  اليوم الوطني ',
                                         ' login/background_1727000000000.png ', ' Contain ',
                                         '2025-09-23T00:00:00Z', '2025-09-24T00:00:00Z', 0.95);
SELECT pg_temp.expect((SELECT default_theme_id = 'blue' AND default_theme_color = '#2563EB' AND occasion_enabled
                              AND occasion_theme_id = 'blue' AND occasion_theme_color = '#0B7A55'
                              AND login_background_enabled AND occasion_name = 'اليوم الوطني'
                              AND login_background_path = 'login/background_1727000000000.png'
                              AND login_background_fit = 'contain' AND overlay_opacity = 0.82
                              AND starts_at = '2025-09-23T00:00:00Z' AND ends_at = '2025-09-24T00:00:00Z'
                              AND updated_by = '00000000-0000-0000-0000-0000000000e1'
                       FROM public.app_visual_settings), 'settings saved normalised by an app-metadata admin');
SELECT public.admin_save_visual_settings('purple', '#5B3FD6', false, 'purple', '#5B3FD6', true, '', '  ', 'fill',
                                         NULL, NULL, 0.1);
SELECT pg_temp.expect((SELECT NOT login_background_enabled AND login_background_path IS NULL AND overlay_opacity = 0.2
                       FROM public.app_visual_settings), 'background without a path is off; opacity raised to 0.2');
SELECT pg_temp.expect_error($$SELECT public.admin_save_visual_settings('purple', '#5B3FD6', true, 'purple', '#5B3FD6', false, 'x',
                              NULL, 'fill', '2025-09-24T00:00:00Z', '2025-09-24T00:00:00Z', 0.58)$$, '22023',
                            'end must follow start');
SELECT pg_temp.expect_error($$SELECT public.admin_save_visual_settings('purple', 'purple', false, 'purple', '#5B3FD6', false, '',
                              NULL, 'fill', NULL, NULL, 0.58)$$, '22023', 'colour checked');
SELECT pg_temp.expect_error($$SELECT public.admin_save_visual_settings('purple', '#5B3FD6', false, 'purple', '#5B3FD6', false, '',
                              NULL, 'tile', NULL, NULL, 0.58)$$, '22023', 'fit checked');

SELECT pg_temp.as_anon();
SELECT pg_temp.expect_error($$INSERT INTO storage.objects (bucket_id, name) VALUES ('app-visuals', 'login/background_1.png')$$,
                            '42501', 'anon cannot upload a login background');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect_error($$INSERT INTO storage.objects (bucket_id, name) VALUES ('app-visuals', 'login/background_1.png')$$,
                            '42501', 'teacher cannot upload a login background');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000ad');
INSERT INTO storage.objects (bucket_id, name, owner) VALUES ('app-visuals', 'login/background_1.png', '00000000-0000-0000-0000-0000000000ad');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect(pg_temp.affected($$DELETE FROM storage.objects WHERE bucket_id = 'app-visuals'$$) = 0,
                      'teacher cannot remove a login background');
SELECT pg_temp.as_anon();
SELECT pg_temp.expect((SELECT count(*) = 1 FROM storage.objects WHERE bucket_id = 'app-visuals'), 'anyone reads app-visuals');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000e1', '{"role":"admin"}');
SELECT pg_temp.expect(pg_temp.affected($$DELETE FROM storage.objects WHERE bucket_id = 'app-visuals'$$) = 1,
                      'admin removes a login background');
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect((SELECT public FROM storage.buckets WHERE id = 'app-visuals'), 'app-visuals is public');

------------------------------------------------------------------------------------------------
-- The app-updates bucket: read by anyone, written by the service role alone
------------------------------------------------------------------------------------------------
SELECT pg_temp.expect((SELECT public FROM storage.buckets WHERE id = 'app-updates'), 'app-updates is public');
SELECT pg_temp.act('{"role":"service_role"}', 'service_role');
INSERT INTO storage.objects (bucket_id, name) VALUES ('app-updates', 'zelvora/windows/rules_check.json');
SELECT pg_temp.as_anon();
SELECT pg_temp.expect((SELECT count(*) = 1 FROM storage.objects
                       WHERE bucket_id = 'app-updates' AND name = 'zelvora/windows/rules_check.json'),
                      'anyone reads app-updates');
SELECT pg_temp.expect_error($$INSERT INTO storage.objects (bucket_id, name) VALUES ('app-updates', 'zelvora/windows/x.json')$$,
                            '42501', 'anon cannot publish an update');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000e1', '{"role":"admin"}');
SELECT pg_temp.expect_error($$INSERT INTO storage.objects (bucket_id, name) VALUES ('app-updates', 'zelvora/windows/x.json')$$,
                            '42501', 'an administrator cannot publish an update');
SELECT pg_temp.expect(pg_temp.affected($$UPDATE storage.objects SET metadata = '{}' WHERE bucket_id = 'app-updates'$$) = 0,
                      'an administrator cannot change an update');
SELECT pg_temp.expect(pg_temp.affected($$DELETE FROM storage.objects WHERE bucket_id = 'app-updates'$$) = 0,
                      'an administrator cannot remove an update');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
SELECT pg_temp.expect_error($$INSERT INTO storage.objects (bucket_id, name) VALUES ('app-updates', 'zelvora/windows/x.json')$$,
                            '42501', 'a teacher cannot publish an update');
SELECT pg_temp.expect(pg_temp.affected($$DELETE FROM storage.objects WHERE bucket_id = 'app-updates'$$) = 0,
                      'a teacher cannot remove an update');
SELECT pg_temp.as_superuser();

------------------------------------------------------------------------------------------------
-- Every table in public has its row rules switched on; no helper leaks to clients.
------------------------------------------------------------------------------------------------
SELECT pg_temp.expect((SELECT bool_and(c.relrowsecurity) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                       WHERE n.nspname = 'public' AND c.relkind = 'r'), 'row level security on every public table');
SELECT pg_temp.expect(NOT has_function_privilege('authenticated', 'public.run_academic_term_reset()', 'EXECUTE')
                      AND NOT has_function_privilege('anon', 'public.create_admin_notification(text,text,text,text,text)', 'EXECUTE')
                      AND NOT has_function_privilege('authenticated', 'public.handle_new_auth_user()', 'EXECUTE')
                      AND NOT has_function_privilege('anon', 'public.sync_my_academic_term()', 'EXECUTE'),
                      'internal functions are not callable by clients');

SELECT pg_temp.expect(NOT EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                                   WHERE n.nspname = 'public' AND c.relkind = 'r'
                                     AND (has_table_privilege('anon', c.oid, 'TRUNCATE')
                                          OR has_table_privilege('authenticated', c.oid, 'TRUNCATE'))),
                      'clients cannot truncate (it would bypass the row rules)');

SELECT pg_temp.expect(NOT EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                                   WHERE n.nspname = 'storage' AND c.relkind = 'r'
                                     AND (has_table_privilege('anon', c.oid, 'TRUNCATE')
                                          OR has_table_privilege('authenticated', c.oid, 'TRUNCATE'))),
                      'clients cannot truncate the storage tables');
SELECT pg_temp.expect((SELECT count(*) = 2 FROM pg_db_role_setting s CROSS JOIN unnest(s.setconfig) c
                       WHERE s.setrole IN ('anon'::regrole, 'authenticated'::regrole)
                         AND c IN ('statement_timeout=3s', 'statement_timeout=8s')),
                      'client roles have a statement timeout');

------------------------------------------------------------------------------------------------
-- A client cannot date its own subject rows (the term-end reset goes by created_at).
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000a1');
INSERT INTO public.user_subjects (user_id, subject_catalog_id, subject, created_at)
VALUES ('00000000-0000-0000-0000-0000000000a1', '30000000-0000-0000-0000-000000000001', 'مستقبل', '2099-01-01');
SELECT pg_temp.expect((SELECT created_at <= now() FROM public.user_subjects
                       WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000001'), 'insert: created_at is the database''s');
UPDATE public.user_subjects SET created_at = '2099-01-01' WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000001';
SELECT pg_temp.expect((SELECT created_at <= now() FROM public.user_subjects
                       WHERE subject_catalog_id = '30000000-0000-0000-0000-000000000001'), 'update: created_at kept');

\echo 'rules_check: all checks passed'
ROLLBACK;
