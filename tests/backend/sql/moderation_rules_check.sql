-- The super administrator's exceptional approval of their own question, which needs a database where
-- nobody else could review it (the shared test database always holds other administrators).
--
-- Run as a superuser against a freshly migrated database of its own:
--   psql -X -v ON_ERROR_STOP=1 -d <db> -f tests/backend/sql/moderation_rules_check.sql
-- Everything happens in one transaction that is rolled back; the first failed check stops the run
-- with "FAILED: <what>".
\set ON_ERROR_STOP 1
\pset pager off
SET client_min_messages = warning;

BEGIN;

CREATE FUNCTION pg_temp.as_user(p_id uuid, p_app_meta jsonb DEFAULT '{}') RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('request.jwt.claims',
                       jsonb_build_object('sub', p_id, 'role', 'authenticated', 'app_metadata', p_app_meta)::text, true);
    EXECUTE 'SET LOCAL ROLE authenticated';
END
$$;

CREATE FUNCTION pg_temp.as_superuser() RETURNS void
    LANGUAGE plpgsql AS $$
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

CREATE FUNCTION pg_temp.expect_error(p_sql text, p_state text, p_what text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    BEGIN
        EXECUTE p_sql;
    EXCEPTION WHEN OTHERS THEN
        IF SQLSTATE <> p_state THEN
            RAISE EXCEPTION 'FAILED: % (expected %, got %: %)', p_what, p_state, SQLSTATE, SQLERRM;
        END IF;
        RETURN;
    END;
    RAISE EXCEPTION 'FAILED: % (statement succeeded)', p_what;
END
$$;

-- sa: the only administrator, a super administrator by app metadata; rp: a teacher who reports;
-- md: an account that becomes a moderator or an administrator in the checks below.
INSERT INTO auth.users (id, email, raw_app_meta_data) VALUES
    ('00000000-0000-0000-0000-0000000000c5', 'sa@example.com', '{"role":"super_admin"}'),
    ('00000000-0000-0000-0000-0000000000a1', 'rp@example.com', '{}'),
    ('00000000-0000-0000-0000-0000000000f1', 'md@example.com', '{}');
INSERT INTO public.subjects_catalog (id, stage, grade, period, subject) VALUES
    ('30000000-0000-0000-0000-000000000001', 'الابتدائية', 'الرابع', 'الفصل الأول', 'العلوم'),
    ('30000000-0000-0000-0000-000000000002', 'الابتدائية', 'الرابع', 'الفصل الأول', 'الرياضيات');

-- A question of the super administrator, reported by rp and corrected by its owner; the report's id.
CREATE FUNCTION pg_temp.awaiting_report(p_question text) RETURNS uuid
    LANGUAGE plpgsql AS $$
DECLARE
    v_report uuid;
BEGIN
    INSERT INTO public.questions (id, owner_id, is_public, stage, grade, period, subject, text, correct)
    VALUES (p_question, '00000000-0000-0000-0000-0000000000c5', true, 'الابتدائية', 'الرابع', 'الفصل الأول',
            'العلوم', 'نص قديم', 'أ');
    PERFORM set_config('request.jwt.claims', '{"sub":"00000000-0000-0000-0000-0000000000a1"}', true);
    INSERT INTO public.question_reports (question_id, reason) VALUES (p_question, 'wording') RETURNING id INTO v_report;
    PERFORM set_config('request.jwt.claims', '{"sub":"00000000-0000-0000-0000-0000000000c5"}', true);
    PERFORM public.submit_question_correction(p_question,
        '{"unit":"2","text":"نص مصحح","type":"true_false","options":[],"correct":"صح","image_path":null}');
    PERFORM set_config('request.jwt.claims', '', true);
    RETURN v_report;
END
$$;

CREATE TEMPORARY TABLE reports (name text PRIMARY KEY, id uuid);
GRANT SELECT ON reports TO authenticated;
INSERT INTO reports VALUES ('alone', pg_temp.awaiting_report('q_alone'));

------------------------------------------------------------------------------------------------
-- Alone with the question: eligible, and the approval goes through with its reason recorded
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000c5', '{"role":"super_admin"}');
SELECT pg_temp.expect(public.can_self_override_question_report((SELECT id FROM reports WHERE name = 'alone')),
                      'a super administrator alone with their corrected question is eligible');
SELECT pg_temp.expect_error($$SELECT public.review_question_report((SELECT id FROM reports WHERE name = 'alone'),
                                                                   'approve_correction', '')$$,
                            '42501', 'the owner cannot approve through the ordinary decision');
SELECT pg_temp.expect_error($$SELECT public.self_override_question_report((SELECT id FROM reports WHERE name = 'alone'),
                                                                          '   ')$$,
                            '22023', 'a blank reason is refused');
SELECT public.self_override_question_report((SELECT id FROM reports WHERE name = 'alone'), '  لا يوجد مراجع غيري  ');
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect((SELECT status = 'resolved' AND reviewer_id = '00000000-0000-0000-0000-0000000000c5'
                              AND reviewer_note = 'لا يوجد مراجع غيري' AND reviewed_at IS NOT NULL
                       FROM public.question_reports WHERE id = (SELECT id FROM reports WHERE name = 'alone')),
                      'the report is resolved with the reason');
SELECT pg_temp.expect((SELECT moderation_status = 'published' AND text = 'نص مصحح' AND type = 'true_false'
                              AND unit = '2' AND correct = 'صح'
                       FROM public.questions WHERE id = 'q_alone'),
                      'the correction is the question, published again');
SELECT pg_temp.expect((SELECT array_agg(action ORDER BY created_at)
                              = ARRAY['reported', 'owner_correction_submitted', 'correction_approved']
                       FROM public.question_moderation_events
                       WHERE report_id = (SELECT id FROM reports WHERE name = 'alone')),
                      'the history holds the approval');
SELECT pg_temp.expect((SELECT note LIKE '%لا يوجد مراجع غيري' AND actor_id = '00000000-0000-0000-0000-0000000000c5'
                       FROM public.question_moderation_events
                       WHERE report_id = (SELECT id FROM reports WHERE name = 'alone')
                         AND action = 'correction_approved'),
                      'the reason is in the history');

SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000c5', '{"role":"super_admin"}');
SELECT pg_temp.expect(NOT public.can_self_override_question_report((SELECT id FROM reports WHERE name = 'alone')),
                      'a resolved report is not eligible');
SELECT pg_temp.expect_error($$SELECT public.self_override_question_report((SELECT id FROM reports WHERE name = 'alone'),
                                                                          'مرة ثانية')$$,
                            'PT409', 'a resolved report is not approved twice');
SELECT pg_temp.as_superuser();

------------------------------------------------------------------------------------------------
-- Who else counts as a reviewer of the question
------------------------------------------------------------------------------------------------
INSERT INTO reports VALUES ('other', pg_temp.awaiting_report('q_other'));

-- p_setup makes md what the row names; p_eligible: whether the super administrator stays alone.
CREATE FUNCTION pg_temp.check_other_reviewer(p_setup text, p_eligible boolean, p_what text) RETURNS void
    LANGUAGE plpgsql AS $$
DECLARE
    v_report uuid := (SELECT id FROM reports WHERE name = 'other');
BEGIN
    EXECUTE p_setup;
    PERFORM pg_temp.as_user('00000000-0000-0000-0000-0000000000c5', '{"role":"super_admin"}');
    PERFORM pg_temp.expect(public.can_self_override_question_report(v_report) = p_eligible, p_what);
    IF NOT p_eligible THEN
        PERFORM pg_temp.expect_error(format('SELECT public.self_override_question_report(%L, %L)', v_report, 'سبب'),
                                     '42501', p_what || ': the approval is refused');
    END IF;
    PERFORM pg_temp.as_superuser();
    DELETE FROM public.question_moderators WHERE user_id = '00000000-0000-0000-0000-0000000000f1';
    DELETE FROM public.app_admins WHERE user_id = '00000000-0000-0000-0000-0000000000f1';
    UPDATE auth.users SET raw_app_meta_data = '{}' WHERE id = '00000000-0000-0000-0000-0000000000f1';
END
$$;

SELECT pg_temp.check_other_reviewer($$
    INSERT INTO public.question_moderators (user_id, role, enabled) VALUES ('00000000-0000-0000-0000-0000000000f1', 'subject', true);
    INSERT INTO public.question_moderator_subjects (user_id, subject_catalog_id)
    VALUES ('00000000-0000-0000-0000-0000000000f1', '30000000-0000-0000-0000-000000000002')$$,
    true, 'a moderator of another subject does not count');
SELECT pg_temp.check_other_reviewer($$
    INSERT INTO public.question_moderators (user_id, role, enabled) VALUES ('00000000-0000-0000-0000-0000000000f1', 'subject', false);
    INSERT INTO public.question_moderator_subjects (user_id, subject_catalog_id)
    VALUES ('00000000-0000-0000-0000-0000000000f1', '30000000-0000-0000-0000-000000000001')$$,
    true, 'a switched-off moderator of the subject does not count');
SELECT pg_temp.check_other_reviewer($$
    INSERT INTO public.question_moderators (user_id, role, enabled) VALUES ('00000000-0000-0000-0000-0000000000f1', 'subject', true);
    INSERT INTO public.question_moderator_subjects (user_id, subject_catalog_id)
    VALUES ('00000000-0000-0000-0000-0000000000f1', '30000000-0000-0000-0000-000000000001')$$,
    false, 'a moderator of the subject counts');
SELECT pg_temp.check_other_reviewer($$
    INSERT INTO public.question_moderators (user_id, role, enabled) VALUES ('00000000-0000-0000-0000-0000000000f1', 'general', true)$$,
    false, 'a general moderator counts');
SELECT pg_temp.check_other_reviewer($$
    INSERT INTO public.app_admins (user_id, admin_role) VALUES ('00000000-0000-0000-0000-0000000000f1', 'admin')$$,
    false, 'an administrator by row counts');
SELECT pg_temp.check_other_reviewer($$
    UPDATE auth.users SET raw_app_meta_data = '{"role":" Admin "}' WHERE id = '00000000-0000-0000-0000-0000000000f1'$$,
    false, 'an administrator by app metadata counts');

-- Alone again, as at the start: the report is still eligible and unchanged by the refusals.
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000c5', '{"role":"super_admin"}');
SELECT pg_temp.expect(public.can_self_override_question_report((SELECT id FROM reports WHERE name = 'other')),
                      'eligible again once nobody else could review');
SELECT pg_temp.as_user('00000000-0000-0000-0000-0000000000c5', '{}');
SELECT pg_temp.expect(NOT public.can_self_override_question_report((SELECT id FROM reports WHERE name = 'other')),
                      'without the super administrator role the owner is not eligible');
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect((SELECT status = 'awaiting_review' FROM public.question_reports
                       WHERE id = (SELECT id FROM reports WHERE name = 'other')), 'refusals changed nothing');

\echo 'moderation_rules_check: all checks passed'
ROLLBACK;
