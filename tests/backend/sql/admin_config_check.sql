-- The academic calendar, the program settings, the support desk and the audit log that records them,
-- on a database of their own (the checks count the log's rows). Run through run_rules_check.sh; one
-- transaction, rolled back; the first failed check stops the run with "FAILED: <what>".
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

CREATE FUNCTION pg_temp.as_admin() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_temp.as_user('00000000-0000-4000-8000-0000000000a1', '{"role": "admin"}');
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

-- The message of the call's failure; '' when it went through.
CREATE FUNCTION pg_temp.failure_of(p_sql text) RETURNS text
    LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE p_sql;
    RETURN '';
EXCEPTION WHEN OTHERS THEN
    RETURN SQLERRM;
END
$$;

-- The log's rows since the mark, oldest first, as "category/action/entity_type".
CREATE TEMPORARY TABLE audit_mark (last_id bigint) ON COMMIT DROP;
INSERT INTO audit_mark VALUES (0);
GRANT ALL ON audit_mark TO authenticated;
CREATE FUNCTION pg_temp.audit_since_mark() RETURNS text
    LANGUAGE sql AS $$
    SELECT coalesce(string_agg(l.category || '/' || l.action || '/' || l.entity_type, ' ' ORDER BY l.id), '')
      FROM public.admin_audit_log l WHERE l.id > (SELECT last_id FROM audit_mark)
$$;
CREATE FUNCTION pg_temp.mark_audit() RETURNS void
    LANGUAGE sql AS $$
    UPDATE audit_mark SET last_id = coalesce((SELECT max(id) FROM public.admin_audit_log), 0)
$$;

INSERT INTO auth.users (id, email, raw_app_meta_data, raw_user_meta_data) VALUES
    ('00000000-0000-4000-8000-0000000000a1', 'admin@check.example.com', '{"role": "admin"}', '{"full_name": "المدير"}'),
    ('00000000-0000-4000-8000-000000000001', 'teacher@check.example.com', '{}', '{"full_name": "معلم"}'),
    ('00000000-0000-4000-8000-000000000002', 'other@check.example.com', '{}', '{"full_name": "معلم آخر"}');
INSERT INTO public.subjects_catalog (id, stage, grade, period, subject) VALUES
    ('00000000-0000-4000-8000-00000000c001', 'المتوسطة', 'الثاني', 'الأول', 'العلوم');
-- Accounts and entries made by the system were nobody's administrative operation.
SELECT pg_temp.expect((SELECT count(*) FROM public.admin_audit_log) = 0, 'system writes log nothing');

------------------------------------------------------------------------------------------------
-- Terms
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_admin();
SELECT pg_temp.expect(public.admin_save_academic_term(NULL, ' 2026-2027 ', ' الأول ', current_date - 10,
                                                      current_date + 80, true) IS NOT NULL,
                      'an administrator adds a term');
SELECT pg_temp.expect(
    (SELECT academic_year_label = '2026-2027' AND term_name = 'الأول' AND is_current
       FROM public.admin_list_academic_terms()),
    'the term is stored trimmed and is current today');

-- The three refusals, each with its text (case-sensitive as the section matches them).
CREATE TEMPORARY TABLE term_refusals (what text, call text, expected text) ON COMMIT DROP;
GRANT ALL ON term_refusals TO authenticated;
INSERT INTO term_refusals VALUES
    ('inverted dates', $$SELECT public.admin_save_academic_term(NULL, '2027', 'س', current_date + 5,
                                                              current_date + 4, true)$$,
     'Invalid academic term dates'),
    ('same year and name', $$SELECT public.admin_save_academic_term(NULL, '2026-2027', 'الأول', current_date + 200,
                                                                  current_date + 300, true)$$,
     'Academic term already exists'),
    ('overlapping enabled terms', $$SELECT public.admin_save_academic_term(NULL, '2026-2027', 'الثاني',
                                                                         current_date + 80, current_date + 160, true)$$,
     'Academic terms cannot overlap');
SELECT pg_temp.expect(position(expected IN pg_temp.failure_of(call)) > 0, what) FROM term_refusals;

SELECT pg_temp.expect(public.admin_save_academic_term(NULL, '2026-2027', 'صيفي', current_date, current_date + 5,
                                                      false) IS NOT NULL,
                      'a disabled term may overlap an enabled one');
SELECT pg_temp.expect(position('Academic terms cannot overlap' IN pg_temp.failure_of(
                          $$SELECT public.admin_save_academic_term(id, academic_year_label, term_name, starts_on,
                                                                   ends_on, true)
                              FROM public.academic_terms WHERE term_name = 'صيفي'$$)) > 0,
                      'switching an overlapping term on is refused');

-- The current term of the list is the one the teachers' sync reports.
SELECT pg_temp.expect((SELECT id FROM public.admin_list_academic_terms() WHERE is_current)
                      = (SELECT current_term_id FROM public.sync_my_academic_term()),
                      'is_current names the synced term');

-- A teacher with subjects chosen long ago.
SELECT pg_temp.as_superuser();
INSERT INTO public.user_subjects (user_id, subject_catalog_id, created_at)
VALUES ('00000000-0000-4000-8000-000000000001', '00000000-0000-4000-8000-00000000c001', now() - interval '400 days');
CREATE FUNCTION pg_temp.teacher_subjects() RETURNS bigint LANGUAGE sql AS $$
    SELECT count(*) FROM public.user_subjects WHERE user_id = '00000000-0000-4000-8000-000000000001'
$$;

-- The term saved first became current, and no term ended: nothing is emptied, and the sync says so.
SELECT pg_temp.expect(public.run_academic_term_reset() = 0 AND pg_temp.teacher_subjects() = 1,
                      'a first current term empties nobody''s subjects');
SELECT pg_temp.as_user('00000000-0000-4000-8000-000000000001');
SELECT pg_temp.expect((SELECT NOT subjects_were_reset AND current_term_id IS NOT NULL
                         FROM public.sync_my_academic_term()),
                      'the sync after a first current term reports no reset');
SELECT pg_temp.as_superuser();

-- An end already past, saved (new, changed or switched on): recorded as carried out, nothing removed.
SELECT pg_temp.as_admin();
SELECT public.admin_save_academic_term(NULL, '2024-2025', 'الأول', current_date - 300, current_date - 200, true);
SELECT public.admin_save_academic_term(NULL, '2024-2025', 'الثاني', current_date - 190, current_date - 150, false);
SELECT public.admin_save_academic_term(id, academic_year_label, term_name, starts_on, ends_on, true)
  FROM public.academic_terms WHERE term_name = 'الثاني' AND academic_year_label = '2024-2025';
SELECT public.admin_save_academic_term(id, academic_year_label, term_name, starts_on, ends_on - 1, true)
  FROM public.academic_terms WHERE term_name = 'الأول' AND academic_year_label = '2024-2025';
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect(public.run_academic_term_reset() = 0 AND pg_temp.teacher_subjects() = 1,
                      'past ends saved by an administrator empty nobody''s subjects');
SELECT pg_temp.expect((SELECT count(*) FROM public.academic_term_resets r
                       JOIN public.academic_terms t ON t.id = r.term_id AND t.ends_on = r.ends_on
                       WHERE t.academic_year_label = '2024-2025' AND r.removed_count = 0) = 2,
                      'each past end is recorded as carried out');

-- An end in force that passed (the term was saved while it lay ahead): a name edit keeps it due,
-- and it resets once.
INSERT INTO public.academic_terms (academic_year_label, term_name, starts_on, ends_on)
VALUES ('2025-2026', 'الثالث', current_date - 60, current_date - 20);
SELECT pg_temp.as_admin();
SELECT public.admin_save_academic_term(id, academic_year_label, 'الفصل الثالث', starts_on, ends_on, true)
  FROM public.academic_terms WHERE term_name = 'الثالث';
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect(public.run_academic_term_reset() = 1 AND pg_temp.teacher_subjects() = 0,
                      'a name edit after the end passed still resets');
INSERT INTO public.user_subjects (user_id, subject_catalog_id, created_at)
VALUES ('00000000-0000-4000-8000-000000000001', '00000000-0000-4000-8000-00000000c001', now() - interval '30 days');
SELECT pg_temp.expect(public.run_academic_term_reset() = 0 AND pg_temp.teacher_subjects() = 1,
                      'an end resets once');

-- The term running today, its end moved to yesterday: the term has ended, and its reset runs. The
-- enabled terms it would overlap step aside meanwhile.
CREATE TEMPORARY TABLE stepped_aside ON COMMIT DROP AS
    SELECT id FROM public.academic_terms
     WHERE is_enabled AND daterange(starts_on, ends_on, '[]') && daterange(current_date - 10, current_date + 30, '[]');
UPDATE public.academic_terms SET is_enabled = false WHERE id IN (SELECT id FROM stepped_aside);
SELECT pg_temp.as_admin();
SELECT public.admin_save_academic_term(NULL, '2026-2027', 'الجاري', current_date - 10, current_date + 30, true);
SELECT public.admin_save_academic_term(id, academic_year_label, term_name, starts_on, current_date - 1, true)
  FROM public.academic_terms WHERE term_name = 'الجاري';
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect(NOT EXISTS (SELECT 1 FROM public.academic_term_resets r
                                    JOIN public.academic_terms t ON t.id = r.term_id
                                   WHERE t.term_name = 'الجاري'),
                      'a running term ended by a save is not recorded as reset');
SELECT pg_temp.expect(public.run_academic_term_reset() = 1 AND pg_temp.teacher_subjects() = 0,
                      'the running term''s end empties the subjects chosen before it');
SELECT pg_temp.expect((SELECT r.removed_count FROM public.academic_term_resets r
                         JOIN public.academic_terms t ON t.id = r.term_id AND t.ends_on = r.ends_on
                        WHERE t.term_name = 'الجاري') = 1,
                      'the reset records what it removed');
INSERT INTO public.user_subjects (user_id, subject_catalog_id, created_at)
VALUES ('00000000-0000-4000-8000-000000000001', '00000000-0000-4000-8000-00000000c001', now() - interval '30 days');
DELETE FROM public.academic_terms WHERE term_name = 'الجاري';
UPDATE public.academic_terms SET is_enabled = true WHERE id IN (SELECT id FROM stepped_aside);

------------------------------------------------------------------------------------------------
-- Program settings
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_admin();
SELECT pg_temp.expect(NOT EXISTS (SELECT 1 FROM public.admin_get_program_settings_v3()), 'no row before a save');
CREATE TEMPORARY TABLE address_cases (address text, accepted boolean) ON COMMIT DROP;
GRANT ALL ON address_cases TO authenticated;
INSERT INTO address_cases VALUES
    ('help@school.example', true), ('  help@school.example  ', true), ('a.b@c.d.e', true),
    ('help@school', false), ('a@@b.c', false), ('a@b@c.d', false), ('he lp@school.example', false), ('', false),
    ('@school.example', false), ('help@.', false);
SELECT pg_temp.expect((pg_temp.failure_of(format('SELECT public.admin_save_program_settings_v3(%L)', address)) = '')
                      = accepted, 'address ' || quote_literal(address))
  FROM address_cases;
SELECT pg_temp.expect((SELECT support_email = 'a.b@c.d.e' AND updated_by = '00000000-0000-4000-8000-0000000000a1'
                              AND updated_by_email = 'admin@check.example.com' AND updated_by_name = 'المدير'
                         FROM public.admin_get_program_settings_v3()),
                      'the save stores the trimmed address and who saved it');
SELECT pg_temp.expect((SELECT support_email FROM public.get_app_contact_settings()) = 'a.b@c.d.e',
                      'users read the saved address');

------------------------------------------------------------------------------------------------
-- Audit log
------------------------------------------------------------------------------------------------
SELECT pg_temp.as_superuser();
INSERT INTO public.question_sources (id, code, name_ar) VALUES
    ('00000000-0000-4000-8000-00000000d001', 'check_source', 'مصدر الفحص');
SELECT pg_temp.mark_audit();
SELECT pg_temp.as_user('00000000-0000-4000-8000-000000000001');
SELECT id FROM public.create_my_support_ticket('zelvora', 'مشكلة في اللعبة', 'technical', 'لا تظهر الأسئلة في اللعبة');
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect(pg_temp.audit_since_mark() = '', 'a teacher''s ticket logs nothing');

SELECT pg_temp.as_superuser();
CREATE TEMPORARY TABLE audit_cases (n int, what text, call text, expected text, field text) ON COMMIT DROP;
GRANT ALL ON audit_cases TO authenticated;
INSERT INTO audit_cases VALUES
    (1, 'suspend', $$SELECT public.admin_set_user_status('00000000-0000-4000-8000-000000000002', 'suspended')$$,
     'users/suspend_account/profiles', 'status'),
    (2, 'grant admin', $$INSERT INTO public.app_admins (user_id, admin_role)
                         VALUES ('00000000-0000-4000-8000-000000000002', 'admin')$$,
     'permissions/create/app_admins', 'admin_role'),
    (3, 'switch a source', $$UPDATE public.question_sources SET enabled = false WHERE code = 'check_source'$$,
     'content/deactivate/question_sources', 'enabled'),
    (4, 'rename a subject', $$UPDATE public.subjects_catalog SET subject = 'الفيزياء'
                              WHERE id = '00000000-0000-4000-8000-00000000c001'$$,
     'content/update/subjects_catalog', 'subject'),
    (5, 'save a term', $$SELECT public.admin_save_academic_term(id, academic_year_label, term_name, starts_on,
                                                               ends_on + 1, is_enabled)
                          FROM public.academic_terms WHERE term_name = 'الأول' AND academic_year_label = '2026-2027'$$,
     'system/update/academic_terms', 'ends_on'),
    (6, 'save settings', $$SELECT public.admin_save_program_settings_v3('desk@school.example')$$,
     'system/update/app_program_settings', 'support_email'),
    (7, 'reply', $$SELECT public.admin_update_support_ticket(id, 'in_progress', 'high', 'نعمل على المشكلة')
                    FROM public.support_tickets WHERE subject = 'مشكلة في اللعبة'$$,
     'system/create/support_ticket_messages system/update/support_tickets', 'body');
-- Granting admin rights goes through the super administrators' procedure; a plain write of the
-- table (which only a definer could make) logs the same way.
GRANT INSERT ON public.app_admins TO authenticated;
CREATE TEMPORARY TABLE audit_results (n int, got text, field_seen boolean) ON COMMIT DROP;
GRANT ALL ON audit_results TO authenticated;
GRANT UPDATE ON public.question_sources, public.subjects_catalog TO authenticated;
CREATE POLICY check_sources_write ON public.question_sources FOR UPDATE TO authenticated USING (true);
CREATE POLICY check_sources_read ON public.question_sources FOR SELECT TO authenticated USING (true);
CREATE POLICY check_catalog_write ON public.subjects_catalog FOR UPDATE TO authenticated USING (true);
CREATE POLICY check_catalog_read ON public.subjects_catalog FOR SELECT TO authenticated USING (true);
CREATE POLICY check_admins_write ON public.app_admins FOR INSERT TO authenticated WITH CHECK (true);
GRANT SELECT ON public.admin_audit_log, public.support_tickets TO authenticated;
CREATE POLICY check_tickets_read ON public.support_tickets FOR SELECT TO authenticated USING (true);
CREATE POLICY check_audit_read ON public.admin_audit_log FOR SELECT TO authenticated USING (true);

DO $$
DECLARE
    v_case record;
BEGIN
    FOR v_case IN SELECT * FROM audit_cases ORDER BY n LOOP
        PERFORM pg_temp.as_superuser();
        PERFORM pg_temp.mark_audit();
        PERFORM pg_temp.as_admin();
        EXECUTE v_case.call;
        INSERT INTO audit_results
        SELECT v_case.n, pg_temp.audit_since_mark(),
               EXISTS (SELECT 1 FROM public.admin_audit_log l
                       WHERE l.id > (SELECT last_id FROM audit_mark)
                         AND coalesce(l.details -> 'before' -> v_case.field, 'null')
                             IS DISTINCT FROM l.details -> 'after' -> v_case.field);
    END LOOP;
END
$$;
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect(r.got = c.expected, c.what || ': ' || r.got) FROM audit_cases c JOIN audit_results r USING (n);
SELECT pg_temp.expect(r.field_seen, c.what || ' shows ' || c.field || ' changed')
  FROM audit_cases c JOIN audit_results r USING (n);

SELECT pg_temp.expect((SELECT actor_user_id = '00000000-0000-4000-8000-0000000000a1'
                              AND actor_email = 'admin@check.example.com' AND actor_name = 'المدير'
                              AND summary = 'إيقاف حساب مستخدم: other@check.example.com'
                              AND entity_id = '00000000-0000-4000-8000-000000000002'
                         FROM public.admin_audit_log WHERE action = 'suspend_account'),
                      'the row names the actor, the record and a one-line summary');
SELECT pg_temp.expect((SELECT summary FROM public.admin_audit_log WHERE entity_type = 'question_sources')
                      = 'إيقاف مصدر أسئلة: مصدر الفحص', 'a source''s summary names it');

-- No-op saves: the same address again, a term saved unchanged, a ticket left as it is.
SELECT pg_temp.mark_audit();
SELECT pg_temp.as_admin();
SELECT public.admin_save_program_settings_v3('desk@school.example');
SELECT public.admin_save_academic_term(id, academic_year_label, term_name, starts_on, ends_on, is_enabled)
  FROM public.academic_terms WHERE term_name = 'الأول' AND academic_year_label = '2026-2027';
SELECT public.admin_update_support_ticket(id, 'in_progress', 'high', '   ')
  FROM public.support_tickets WHERE subject = 'مشكلة في اللعبة';
SELECT pg_temp.as_superuser();
SELECT pg_temp.expect(pg_temp.audit_since_mark() = '', 'no-op saves log nothing: ' || pg_temp.audit_since_mark());

-- The log is append-only, even for the database's owner functions.
SELECT pg_temp.expect(pg_temp.failure_of('DELETE FROM public.admin_audit_log') <> ''
                      AND pg_temp.failure_of('UPDATE public.admin_audit_log SET summary = ''x''') <> '',
                      'rows of the log are never changed or removed');

-- Listing: filters, escaped texts, total_count, newest first.
SELECT pg_temp.as_admin();
SELECT pg_temp.expect((SELECT count(*) >= 3 AND min(total_count) = count(*) AND max(total_count) = count(*)
                              AND bool_and(category = 'system' AND action = 'update')
                         FROM public.admin_list_audit_log_v2(p_category => 'system', p_action => 'update')),
                      'category and action filter the log');
SELECT pg_temp.expect((SELECT count(*) FROM public.admin_list_audit_log_v2(p_search => '%')) = 0,
                      'a % in the search is a literal character');
SELECT pg_temp.expect((SELECT count(*) FROM public.admin_list_audit_log_v2(p_actor => 'ADMIN@check')) > 0
                      AND (SELECT count(*) FROM public.admin_list_audit_log_v2(p_actor => 'nobody')) = 0,
                      'the actor filter matches the e-mail');
SELECT pg_temp.expect((SELECT count(*) FROM public.admin_list_audit_log_v2(p_search => 'مصدر الفحص')) = 1,
                      'the search finds a record by name');
SELECT pg_temp.expect((SELECT count(*) FROM public.admin_list_audit_log_v2(p_from => now() + interval '1 second'))
                      = 0, 'the range bounds the log');
SELECT pg_temp.expect((SELECT bool_and(a.id::bigint > b.id::bigint)
                         FROM (SELECT id, row_number() OVER () n FROM public.admin_list_audit_log_v2()) a
                         JOIN (SELECT id, row_number() OVER () n FROM public.admin_list_audit_log_v2()) b
                           ON b.n = a.n + 1),
                      'rows of one moment come newest id first');
SELECT pg_temp.expect((SELECT count(*) FROM public.admin_list_audit_log_v2(p_limit => 100000)) <= 100,
                      'the page size is capped');

-- A change that names a subject by id lists the subject's name beside it, as it does an account's.
SELECT pg_temp.as_admin();
UPDATE public.question_sources SET subject_catalog_id = '00000000-0000-4000-8000-00000000c001'
 WHERE code = 'check_source';
SELECT pg_temp.expect((SELECT details -> 'names' ->> '00000000-0000-4000-8000-00000000c001'
                         FROM public.admin_list_audit_log_v2(p_search => 'مصدر الفحص', p_action => 'update'))
                      = 'المتوسطة • الثاني • الأول • الفيزياء', 'a linked subject is listed by its name');

ROLLBACK;
\echo 'admin config check passed'
