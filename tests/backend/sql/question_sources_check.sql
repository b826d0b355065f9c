-- Question sources and their curated questions, checked as the client roles see them.
-- Run through run_rules_check.sh; one transaction, rolled back; the first failed check stops the run.
\set ON_ERROR_STOP 1
\pset pager off
SET client_min_messages = warning;

BEGIN;

CREATE FUNCTION pg_temp.expect(p_ok boolean, p_what text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    IF p_ok IS DISTINCT FROM true THEN
        RAISE EXCEPTION 'FAILED: %', p_what;
    END IF;
END
$$;

-- Re-stamping: a linked source's questions take the entry's texts; an unlinked source's and a
-- teacher's own questions are left alone.
SET LOCAL session_replication_role = replica;
INSERT INTO public.subjects_catalog (id, stage, grade, period, subject) VALUES
    ('00000000-0000-4000-8000-00000000c001', 'المرحلة المتوسطة', 'الصف الثاني', 'الفصل الأول', 'العلوم');
INSERT INTO public.question_sources (code, name_ar, subject_catalog_id) VALUES
    ('check_linked', 'مرتبط', '00000000-0000-4000-8000-00000000c001'),
    ('check_unlinked', 'غير مرتبط', NULL);
INSERT INTO public.questions (id, owner_id, source_type, stage, grade, period, subject, text) VALUES
    ('check_q1', '00000000-0000-4000-8000-0000000000b1', 'check_linked', 'قديم', 'قديم', 'قديم', 'قديم', 'س١'),
    ('check_q2', '00000000-0000-4000-8000-0000000000b1', 'check_linked', '', '', '', '', 'س٢'),
    ('check_q3', '00000000-0000-4000-8000-0000000000b1', 'check_unlinked', 'قديم', 'قديم', 'قديم', 'قديم', 'س٣'),
    ('check_q4', '00000000-0000-4000-8000-0000000000b1', 'my', 'قديم', 'قديم', 'قديم', 'قديم', 'س٤');
SET LOCAL session_replication_role = origin;

SELECT pg_temp.expect(public.restamp_source_questions('check_linked') = 2, 'both linked questions are stamped');
SELECT pg_temp.expect(public.restamp_source_questions('check_linked') = 0, 'a second stamp changes nothing');
SELECT pg_temp.expect((SELECT count(*) FROM public.questions
                       WHERE source_type = 'check_linked' AND stage = 'المرحلة المتوسطة' AND grade = 'الصف الثاني'
                         AND period = 'الفصل الأول' AND subject = 'العلوم') = 2,
                      'the linked questions carry the entry''s four texts');
SELECT pg_temp.expect(public.restamp_source_questions('check_unlinked') = 0, 'an unlinked source is left alone');
SELECT pg_temp.expect(public.restamp_source_questions('my') = 0, 'teachers'' own questions are never stamped');
SELECT pg_temp.expect(public.restamp_source_questions('no_such_source') = 0, 'an unknown code changes nothing');
SELECT pg_temp.expect((SELECT stage FROM public.questions WHERE id = 'check_q3') = 'قديم'
                      AND (SELECT stage FROM public.questions WHERE id = 'check_q4') = 'قديم',
                      'other questions keep their texts');

SET LOCAL ROLE authenticated;
DO $$
BEGIN
    PERFORM public.restamp_source_questions('check_linked');
    RAISE EXCEPTION 'FAILED: a client may call the stamping function';
EXCEPTION WHEN insufficient_privilege THEN
    NULL;
END
$$;
RESET ROLE;

-- Administrators' writes. A teacher, and an account whose own user metadata claims the admin role,
-- write nothing; an administrator writes every row but is refused what no source may undergo.
CREATE FUNCTION pg_temp.as_user(p_id uuid, p_app_meta jsonb, p_user_meta jsonb DEFAULT '{}') RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('request.jwt.claims',
                       jsonb_build_object('sub', p_id, 'role', 'authenticated', 'app_metadata', p_app_meta,
                                          'user_metadata', p_user_meta)::text, true);
    EXECUTE 'SET LOCAL ROLE authenticated';
END
$$;
CREATE FUNCTION pg_temp.as_superuser() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('request.jwt.claims', '', true);
    EXECUTE 'RESET ROLE';
END
$$;
-- Whether the statement is refused with the given SQLSTATE (any error when p_state is null).
CREATE FUNCTION pg_temp.refused(p_sql text, p_state text DEFAULT NULL) RETURNS boolean
    LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE p_sql;
    RETURN false;
EXCEPTION WHEN OTHERS THEN
    RETURN p_state IS NULL OR SQLSTATE = p_state;
END
$$;
GRANT EXECUTE ON FUNCTION pg_temp.refused(text, text), pg_temp.as_superuser() TO authenticated;

INSERT INTO auth.users (id, email, raw_app_meta_data, raw_user_meta_data) VALUES
    ('00000000-0000-4000-8000-0000000000d1', 'teacher@sources.example.com', '{}', '{}'),
    ('00000000-0000-4000-8000-0000000000d2', 'claims@sources.example.com', '{}', '{"role": "admin"}'),
    ('00000000-0000-4000-8000-0000000000d3', 'admin@sources.example.com', '{"role": "admin"}', '{}');
SET LOCAL session_replication_role = replica;
INSERT INTO public.question_sources (code, name_ar, enabled) VALUES ('check_stopped', 'متوقف', false);
INSERT INTO public.questions (id, owner_id, source_type, text) VALUES
    ('check_del1', '00000000-0000-4000-8000-0000000000b1', 'check_unlinked', 'ح١'),
    ('check_del2', '00000000-0000-4000-8000-0000000000b1', 'check_unlinked', 'ح٢');
INSERT INTO public.user_question_usage (user_id, source_code, question_id) VALUES
    ('00000000-0000-4000-8000-0000000000d1', 'check_unlinked', 'check_del1'),
    ('00000000-0000-4000-8000-0000000000d1', 'my', 'check_q4');
SET LOCAL session_replication_role = origin;

SELECT pg_temp.as_user('00000000-0000-4000-8000-0000000000d1', '{}');
SELECT pg_temp.expect(NOT EXISTS (SELECT 1 FROM public.question_sources WHERE code = 'check_stopped'),
                      'a teacher does not see a stopped source');
SELECT pg_temp.expect(pg_temp.refused($q$INSERT INTO public.question_sources (code) VALUES ('check_t')$q$, '42501'),
                      'a teacher cannot add a source');
UPDATE public.question_sources SET name_ar = 'مغير' WHERE code = 'check_unlinked';
DELETE FROM public.question_sources WHERE code = 'check_unlinked';
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect((SELECT name_ar FROM public.question_sources WHERE code = 'check_unlinked') = 'غير مرتبط',
                      'a teacher''s update and delete touch nothing');

SELECT pg_temp.as_user('00000000-0000-4000-8000-0000000000d2', '{}', '{"role": "admin"}');
SELECT pg_temp.expect(pg_temp.refused($q$INSERT INTO public.question_sources (code) VALUES ('check_c')$q$, '42501'),
                      'user metadata claiming admin adds nothing');
DELETE FROM public.question_sources WHERE code = 'check_unlinked';
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect(EXISTS (SELECT 1 FROM public.question_sources WHERE code = 'check_unlinked'),
                      'user metadata claiming admin deletes nothing');

SELECT pg_temp.as_user('00000000-0000-4000-8000-0000000000d3', '{"role": "admin"}');
SELECT pg_temp.expect(EXISTS (SELECT 1 FROM public.question_sources WHERE code = 'check_stopped'),
                      'an administrator sees a stopped source');
INSERT INTO public.question_sources (code, name_ar) VALUES ('check_new', 'جديد');
SELECT pg_temp.expect(pg_temp.refused($q$INSERT INTO public.question_sources (code) VALUES ('check_new')$q$, '23505'),
                      'a code is unique');
SELECT pg_temp.expect(pg_temp.refused($q$INSERT INTO public.question_sources (code) VALUES ('  ')$q$, '23514'),
                      'a blank code is refused');
SELECT pg_temp.expect(pg_temp.refused($q$INSERT INTO public.question_sources (code, is_system)
                                         VALUES ('check_sys', true)$q$, '42501'),
                      'a client cannot add a system source');
SELECT pg_temp.expect(pg_temp.refused($q$UPDATE public.question_sources SET code = 'check_other'
                                         WHERE code = 'check_new'$q$, '42501'),
                      'a code cannot change');
SELECT pg_temp.expect(pg_temp.refused($q$UPDATE public.question_sources SET is_system = true
                                         WHERE code = 'check_new'$q$, '42501'),
                      'the system flag cannot be set');
SELECT pg_temp.expect(pg_temp.refused($q$UPDATE public.question_sources SET is_system = false
                                         WHERE code = 'bank'$q$, '42501'),
                      'the system flag cannot be cleared');
SELECT pg_temp.expect(pg_temp.refused($q$DELETE FROM public.question_sources WHERE code = 'my'$q$, '42501'),
                      'a system source cannot be deleted');
UPDATE public.question_sources SET enabled = false, name_ar = 'بنك' WHERE code = 'bank';
SELECT pg_temp.expect((SELECT NOT enabled FROM public.question_sources WHERE code = 'bank'),
                      'a system source can still be switched off and renamed');

-- Linking a source to a subject stamps its curated questions.
UPDATE public.question_sources SET subject_catalog_id = '00000000-0000-4000-8000-00000000c001'
WHERE code = 'check_unlinked';
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect((SELECT count(*) FROM public.questions
                       WHERE source_type = 'check_unlinked' AND subject = 'العلوم') = 3,
                      'a new link stamps the source''s questions');

-- Deleting a source takes its curated questions and every user's log of it, nothing else.
SELECT pg_temp.as_user('00000000-0000-4000-8000-0000000000d3', '{"role": "admin"}');
DELETE FROM public.question_sources WHERE code = 'check_unlinked';
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect(NOT EXISTS (SELECT 1 FROM public.questions WHERE source_type = 'check_unlinked'),
                      'a deleted source''s questions go with it');
SELECT pg_temp.expect(NOT EXISTS (SELECT 1 FROM public.user_question_usage WHERE source_code = 'check_unlinked'),
                      'a deleted source''s usage log goes with it');
SELECT pg_temp.expect(EXISTS (SELECT 1 FROM public.questions WHERE id = 'check_q4')
                      AND EXISTS (SELECT 1 FROM public.user_question_usage WHERE source_code = 'my'),
                      'teachers'' own questions and other logs stay');
SELECT pg_temp.as_user('00000000-0000-4000-8000-0000000000d1', '{}');
INSERT INTO public.user_question_usage (source_code, question_id) VALUES ('check_unlinked', 'check_del2')
ON CONFLICT (user_id, source_code, question_id) DO UPDATE SET used_at = now();
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect(EXISTS (SELECT 1 FROM public.user_question_usage WHERE source_code = 'check_unlinked'),
                      'a running game''s late log write for a deleted source still succeeds');

-- A moderator's subject is listed once.
INSERT INTO public.question_moderators (user_id, role) VALUES ('00000000-0000-4000-8000-0000000000d1', 'subject');
INSERT INTO public.question_moderator_subjects (user_id, subject_catalog_id)
VALUES ('00000000-0000-4000-8000-0000000000d1', '00000000-0000-4000-8000-00000000c001');
SELECT pg_temp.expect(pg_temp.refused($q$INSERT INTO public.question_moderator_subjects (user_id, subject_catalog_id)
                                         VALUES ('00000000-0000-4000-8000-0000000000d1',
                                                 '00000000-0000-4000-8000-00000000c001')$q$, '23505'),
                      'a moderator''s subject cannot be listed twice');

ROLLBACK;
\echo 'question sources check passed'
