-- Demo review for ./dev run: a moderator of the demo teacher's subject, and one of the teacher's
-- questions reported by the demo administrator and corrected by the teacher, so the moderator finds a
-- correction awaiting review. Approving it publishes the corrected question and tells the teacher.
-- The e-mails and the moderator's password arrive as psql variables from ./dev. Rerunnable: an account
-- keeps its id and gets the current password back; the question, its report and the correction are
-- made once.

SET LOCAL search_path = public, extensions, pg_catalog;

-- The subject of 0150_subjects_catalog.sql that 0200_demo_questions.sql gives the teacher.
CREATE TEMPORARY TABLE demo_review_subject (catalog_id uuid, stage text, grade text, period text, subject text)
    ON COMMIT DROP;
INSERT INTO demo_review_subject VALUES
    ('6f1c2a10-5e1d-4c2b-9a51-0d3e7c000001', 'الابتدائية', 'الخامس', 'الفصل الأول', 'العلوم');

CREATE TEMPORARY TABLE demo_moderator (email text, password text) ON COMMIT DROP;
INSERT INTO demo_moderator VALUES (lower(:'moderator_email'), :'moderator_password');

INSERT INTO auth.users (email, encrypted_password, raw_app_meta_data, raw_user_meta_data,
                        email_confirmed_at, created_at, updated_at)
SELECT d.email, crypt(d.password, gen_salt('bf')), '{"provider": "email", "providers": ["email"]}'::jsonb,
       '{"full_name": "مشرف العلوم"}'::jsonb, now(), now(), now()
FROM demo_moderator d
ON CONFLICT (email) DO NOTHING;

-- A regenerated demo-accounts file wins over the password stored earlier.
UPDATE auth.users u
SET encrypted_password = crypt(d.password, gen_salt('bf')),
    email_confirmed_at = coalesce(u.email_confirmed_at, now()),
    updated_at = now()
FROM demo_moderator d
WHERE u.email = d.email
  AND (u.encrypted_password IS NULL OR u.encrypted_password <> crypt(d.password, u.encrypted_password));

-- A subject moderator of that one subject (an assignment the administrators changed since is kept).
INSERT INTO public.question_moderators (user_id, role, enabled, note)
SELECT u.id, 'subject', true, 'مشرف تجريبي لمادة العلوم'
FROM auth.users u JOIN demo_moderator d ON d.email = u.email
ON CONFLICT (user_id) DO NOTHING;

INSERT INTO public.question_moderator_subjects (user_id, subject_catalog_id)
SELECT m.user_id, s.catalog_id
FROM public.question_moderators m
JOIN auth.users u ON u.id = m.user_id
JOIN demo_moderator d ON d.email = u.email
CROSS JOIN demo_review_subject s
WHERE NOT EXISTS (SELECT 1 FROM public.question_moderator_subjects x WHERE x.user_id = m.user_id);

CREATE TEMPORARY TABLE demo_review_people (teacher_id uuid, admin_id uuid) ON COMMIT DROP;
INSERT INTO demo_review_people
SELECT t.id, a.id
FROM auth.users t, auth.users a
WHERE t.email = lower(:'teacher_email') AND a.email = lower(:'admin_email')
  AND NOT EXISTS (SELECT 1 FROM public.questions q WHERE q.id = 'demo_reported_question');

-- The question, then the report and the correction as the program files and sends them, so that
-- the history, the withdrawal and the notifications come out as they do for real ones.
DO $$
DECLARE
    v_people demo_review_people;
    v_subject demo_review_subject;
BEGIN
    SELECT * INTO v_people FROM demo_review_people;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT * INTO v_subject FROM demo_review_subject;

    INSERT INTO public.questions (id, owner_id, source_type, is_public, stage, grade, period, subject, unit, text,
                                  type, options, correct, author, is_active, moderation_status)
    VALUES ('demo_reported_question', v_people.teacher_id, 'my', true, v_subject.stage, v_subject.grade,
            v_subject.period, v_subject.subject, '1', 'كم عدد أرجل الحشرة؟', 'multiple_choice',
            '[{"id": "A", "text": "أربع", "is_correct": false}, {"id": "B", "text": "ست", "is_correct": false}, {"id": "C", "text": "ثماني", "is_correct": true}, {"id": "D", "text": "عشر", "is_correct": false}]',
            'ثماني', 'المعلم', true, 'published');

    PERFORM set_config('request.jwt.claims',
                       jsonb_build_object('sub', v_people.admin_id, 'role', 'authenticated')::text, true);
    INSERT INTO public.question_reports (question_id, reporter_id, reason, details)
    VALUES ('demo_reported_question', v_people.admin_id, 'wrong_answer',
            'للحشرة ست أرجل، والإجابة المعتمدة في السؤال ثماني.');

    PERFORM set_config('request.jwt.claims',
                       jsonb_build_object('sub', v_people.teacher_id, 'role', 'authenticated')::text, true);
    PERFORM public.submit_question_correction(
        'demo_reported_question',
        '{"unit": "1", "text": "كم عدد أرجل الحشرة؟", "type": "multiple_choice", "options": [{"id": "A", "text": "أربع", "is_correct": false}, {"id": "B", "text": "ست", "is_correct": true}, {"id": "C", "text": "ثماني", "is_correct": false}, {"id": "D", "text": "عشر", "is_correct": false}], "correct": "ست", "image_path": null}'::jsonb);
    PERFORM set_config('request.jwt.claims', '', true);
END
$$;
