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

ROLLBACK;
\echo 'question sources check passed'
