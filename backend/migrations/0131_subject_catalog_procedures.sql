-- The administrators' four procedures on the subject catalog. The table keeps its read rules and gets no client
-- writes: every change goes through these, each checking the caller's rights itself.
--
-- Subjects are matched by their exact texts: a teacher's chosen subject, questions, cards and reports, and the
-- curated questions of a linked source, carry copies of an entry's stage, grade, period and subject. A rename
-- therefore rewrites those copies in the same transaction, so nothing is orphaned by it.

-- The link counts of a page's entries are looked up by entry.
CREATE INDEX IF NOT EXISTS question_sources_subject_catalog_idx ON public.question_sources (subject_catalog_id);
-- Rows that copied an entry's texts are found by them when the entry is renamed or deleted.
CREATE INDEX IF NOT EXISTS question_reports_scope_idx ON public.question_reports (stage, grade, period, subject);
CREATE INDEX IF NOT EXISTS question_cards_scope_idx ON public.question_cards (stage, grade, period, subject);

-- One page of the catalog, in (stage, grade, period, subject, id) order, matching the search text (a part of the
-- stage, grade, period or subject; "%" and "_" are plain characters) and the status filter ('', 'active',
-- 'inactive'). Every row carries the number of all matches; a page past the end answers one row without an id
-- that carries it, so the caller can tell an empty catalog from a page that no longer exists.
CREATE OR REPLACE FUNCTION public.admin_list_subject_catalog(
    p_search text DEFAULT '',
    p_active text DEFAULT '',
    p_limit integer DEFAULT 30,
    p_offset integer DEFAULT 0
) RETURNS TABLE (
    id uuid,
    stage text,
    grade text,
    period text,
    subject text,
    academic_track text,
    catalog_version text,
    is_active boolean,
    source_links bigint,
    user_links bigint,
    moderator_links bigint,
    total_count bigint
)
    LANGUAGE plpgsql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    ws constant text := E' \t\n\r\f\x0B';
    v_search text := btrim(coalesce(p_search, ''), ws);
    v_active text := lower(btrim(coalesce(p_active, ''), ws));
    v_limit integer := greatest(1, least(coalesce(p_limit, 30), 100));
    v_offset integer := greatest(0, coalesce(p_offset, 0));
    v_pattern text;
    v_total bigint;
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    IF v_active NOT IN ('', 'active', 'inactive') THEN
        RAISE EXCEPTION 'Unknown status filter: expected active or inactive' USING ERRCODE = '22023';
    END IF;
    IF char_length(v_search) > 200 THEN
        RAISE EXCEPTION 'The search text is longer than 200 characters' USING ERRCODE = '22023';
    END IF;
    v_pattern := '%' || replace(replace(replace(v_search, '\', '\\'), '%', '\%'), '_', '\_') || '%';

    SELECT count(*) INTO v_total
      FROM public.subjects_catalog c
     WHERE (v_active = '' OR c.is_active = (v_active = 'active'))
       AND (v_search = '' OR c.stage ILIKE v_pattern ESCAPE '\' OR c.grade ILIKE v_pattern ESCAPE '\'
            OR c.period ILIKE v_pattern ESCAPE '\' OR c.subject ILIKE v_pattern ESCAPE '\');

    RETURN QUERY
        SELECT p.id, p.stage, p.grade, p.period, p.subject, p.academic_track, p.catalog_version, p.is_active,
               (SELECT count(*) FROM public.question_sources s WHERE s.subject_catalog_id = p.id),
               (SELECT count(DISTINCT u.user_id) FROM public.user_subjects u WHERE u.subject_catalog_id = p.id),
               (SELECT count(DISTINCT m.user_id) FROM public.question_moderator_subjects m
                 WHERE m.subject_catalog_id = p.id),
               v_total
          FROM (SELECT c.*
                  FROM public.subjects_catalog c
                 WHERE (v_active = '' OR c.is_active = (v_active = 'active'))
                   AND (v_search = '' OR c.stage ILIKE v_pattern ESCAPE '\' OR c.grade ILIKE v_pattern ESCAPE '\'
                        OR c.period ILIKE v_pattern ESCAPE '\' OR c.subject ILIKE v_pattern ESCAPE '\')
                 ORDER BY c.stage, c.grade, c.period, c.subject, c.id
                 LIMIT v_limit OFFSET v_offset) p
         ORDER BY p.stage, p.grade, p.period, p.subject, p.id;
    IF NOT FOUND AND v_total > 0 THEN
        RETURN QUERY SELECT NULL::uuid, ''::text, ''::text, ''::text, ''::text, ''::text, ''::text, false,
                            0::bigint, 0::bigint, 0::bigint, v_total;
    END IF;
END
$$;

-- The texts of an entry as stored: trimmed; the four main ones required; none over 200 characters.
CREATE OR REPLACE FUNCTION public.subject_catalog_checked_text(p_value text, p_label text, p_required boolean)
    RETURNS text
    LANGUAGE plpgsql
    IMMUTABLE
    SET search_path = ''
AS $$
DECLARE
    v_text text := btrim(coalesce(p_value, ''), E' \t\n\r\f\x0B');
BEGIN
    IF p_required AND v_text = '' THEN
        RAISE EXCEPTION 'The % of a catalog entry is required', p_label USING ERRCODE = '22023';
    END IF;
    IF char_length(v_text) > 200 THEN
        RAISE EXCEPTION 'The % of a catalog entry is longer than 200 characters', p_label USING ERRCODE = '22023';
    END IF;
    RETURN v_text;
END
$$;

-- Adds an entry (p_id null) or changes one; returns its id. An entry identical to another in all six texts is
-- refused, and so is switching off an entry that teachers have chosen. A rename rewrites, in this transaction,
-- the teachers' copies of the entry, the curated questions of the sources linked to it, and, when no other entry
-- still carries the old texts, every question, card, report and aggregate source scope that copied them.
CREATE OR REPLACE FUNCTION public.admin_save_subject_catalog(
    p_id uuid,
    p_stage text,
    p_grade text,
    p_period text,
    p_subject text,
    p_academic_track text DEFAULT '',
    p_catalog_version text DEFAULT '',
    p_is_active boolean DEFAULT true
) RETURNS uuid
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_stage text := public.subject_catalog_checked_text(p_stage, 'stage', true);
    v_grade text := public.subject_catalog_checked_text(p_grade, 'grade', true);
    v_period text := public.subject_catalog_checked_text(p_period, 'period', true);
    v_subject text := public.subject_catalog_checked_text(p_subject, 'subject', true);
    v_track text := public.subject_catalog_checked_text(p_academic_track, 'academic track', false);
    v_version text := public.subject_catalog_checked_text(p_catalog_version, 'catalog version', false);
    v_active boolean := coalesce(p_is_active, true);
    v_old public.subjects_catalog%ROWTYPE;
    v_id uuid;
    v_source text;
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    -- Two saves of the same texts at once must not both pass the identity check.
    PERFORM pg_advisory_xact_lock(hashtext('public.subjects_catalog'));

    IF EXISTS (SELECT 1 FROM public.subjects_catalog c
                WHERE (c.stage, c.grade, c.period, c.subject, c.academic_track, c.catalog_version)
                      = (v_stage, v_grade, v_period, v_subject, v_track, v_version)
                  AND c.id IS DISTINCT FROM p_id) THEN
        RAISE EXCEPTION 'An identical catalog entry already exists' USING ERRCODE = '23505';
    END IF;

    IF p_id IS NULL THEN
        INSERT INTO public.subjects_catalog (stage, grade, period, subject, academic_track, catalog_version, is_active)
        VALUES (v_stage, v_grade, v_period, v_subject, v_track, v_version, v_active)
        RETURNING subjects_catalog.id INTO v_id;
        RETURN v_id;
    END IF;

    SELECT * INTO v_old FROM public.subjects_catalog c WHERE c.id = p_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Subject catalog entry not found' USING ERRCODE = 'PT404';
    END IF;
    IF v_old.is_active AND NOT v_active
       AND EXISTS (SELECT 1 FROM public.user_subjects u WHERE u.subject_catalog_id = p_id) THEN
        RAISE EXCEPTION 'Teachers have chosen this subject: it cannot be switched off' USING ERRCODE = 'P0001';
    END IF;

    UPDATE public.subjects_catalog c
       SET stage = v_stage, grade = v_grade, period = v_period, subject = v_subject,
           academic_track = v_track, catalog_version = v_version, is_active = v_active
     WHERE c.id = p_id;

    IF (v_old.stage, v_old.grade, v_old.period, v_old.subject) IS DISTINCT FROM (v_stage, v_grade, v_period, v_subject)
    THEN
        -- The copy trigger takes the entry's new texts.
        UPDATE public.user_subjects u SET stage = v_stage WHERE u.subject_catalog_id = p_id;
        FOR v_source IN SELECT s.code FROM public.question_sources s WHERE s.subject_catalog_id = p_id LOOP
            PERFORM public.restamp_source_questions(v_source);
        END LOOP;

        IF NOT EXISTS (SELECT 1 FROM public.subjects_catalog c
                        WHERE c.id <> p_id
                          AND (c.stage, c.grade, c.period, c.subject)
                              = (v_old.stage, v_old.grade, v_old.period, v_old.subject)) THEN
            UPDATE public.questions q
               SET stage = v_stage, grade = v_grade, period = v_period, subject = v_subject
             WHERE (q.stage, q.grade, q.period, q.subject) = (v_old.stage, v_old.grade, v_old.period, v_old.subject);
            UPDATE public.question_cards q
               SET stage = v_stage, grade = v_grade, period = v_period, subject = v_subject
             WHERE (q.stage, q.grade, q.period, q.subject) = (v_old.stage, v_old.grade, v_old.period, v_old.subject);
            UPDATE public.question_reports r
               SET stage = v_stage, grade = v_grade, period = v_period, subject = v_subject
             WHERE (r.stage, r.grade, r.period, r.subject) = (v_old.stage, v_old.grade, v_old.period, v_old.subject);
        END IF;

        IF (v_old.stage, v_old.grade, v_old.period) IS DISTINCT FROM (v_stage, v_grade, v_period)
           AND NOT EXISTS (SELECT 1 FROM public.subjects_catalog c
                            WHERE c.id <> p_id
                              AND (c.stage, c.grade, c.period) = (v_old.stage, v_old.grade, v_old.period)) THEN
            UPDATE public.question_sources s
               SET scope_stage = v_stage, scope_grade = v_grade, scope_period = v_period
             WHERE s.subject_catalog_id IS NULL
               AND (s.scope_stage, s.scope_grade, s.scope_period) = (v_old.stage, v_old.grade, v_old.period);
        END IF;
    END IF;
    RETURN p_id;
END
$$;

-- Switches an entry on or off; an entry that teachers have chosen cannot be switched off.
CREATE OR REPLACE FUNCTION public.admin_set_subject_catalog_active(p_id uuid, p_is_active boolean) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_old public.subjects_catalog%ROWTYPE;
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    IF p_is_active IS NULL THEN
        RAISE EXCEPTION 'The new state is required' USING ERRCODE = '22023';
    END IF;
    SELECT * INTO v_old FROM public.subjects_catalog c WHERE c.id = p_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Subject catalog entry not found' USING ERRCODE = 'PT404';
    END IF;
    IF NOT p_is_active AND EXISTS (SELECT 1 FROM public.user_subjects u WHERE u.subject_catalog_id = p_id) THEN
        RAISE EXCEPTION 'Teachers have chosen this subject: it cannot be switched off' USING ERRCODE = 'P0001';
    END IF;
    UPDATE public.subjects_catalog c SET is_active = p_is_active WHERE c.id = p_id AND c.is_active <> p_is_active;
END
$$;

-- Deletes an entry that nothing refers to: no source, teacher or moderator links it, and no question or card
-- carries texts that only this entry carries (they would be left without a subject).
CREATE OR REPLACE FUNCTION public.admin_delete_subject_catalog(p_id uuid) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_old public.subjects_catalog%ROWTYPE;
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtext('public.subjects_catalog'));
    SELECT * INTO v_old FROM public.subjects_catalog c WHERE c.id = p_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Subject catalog entry not found' USING ERRCODE = 'PT404';
    END IF;
    IF EXISTS (SELECT 1 FROM public.question_sources s WHERE s.subject_catalog_id = p_id)
       OR EXISTS (SELECT 1 FROM public.user_subjects u WHERE u.subject_catalog_id = p_id)
       OR EXISTS (SELECT 1 FROM public.question_moderator_subjects m WHERE m.subject_catalog_id = p_id) THEN
        RAISE EXCEPTION 'The catalog entry is linked to sources, teachers or moderators: switch it off instead'
            USING ERRCODE = '23503';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM public.subjects_catalog c
                    WHERE c.id <> p_id
                      AND (c.stage, c.grade, c.period, c.subject)
                          = (v_old.stage, v_old.grade, v_old.period, v_old.subject))
       AND (EXISTS (SELECT 1 FROM public.questions q
                     WHERE (q.stage, q.grade, q.period, q.subject)
                           = (v_old.stage, v_old.grade, v_old.period, v_old.subject))
            OR EXISTS (SELECT 1 FROM public.question_cards q
                        WHERE (q.stage, q.grade, q.period, q.subject)
                              = (v_old.stage, v_old.grade, v_old.period, v_old.subject))) THEN
        RAISE EXCEPTION 'Questions or cards still carry this subject: switch it off instead' USING ERRCODE = '23503';
    END IF;
    DELETE FROM public.subjects_catalog c WHERE c.id = p_id;
END
$$;

REVOKE ALL ON FUNCTION public.subject_catalog_checked_text(text, text, boolean) FROM PUBLIC, anon, authenticated;
REVOKE ALL ON FUNCTION public.admin_list_subject_catalog(text, text, integer, integer),
    public.admin_save_subject_catalog(uuid, text, text, text, text, text, text, boolean),
    public.admin_set_subject_catalog_active(uuid, boolean),
    public.admin_delete_subject_catalog(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_list_subject_catalog(text, text, integer, integer),
    public.admin_save_subject_catalog(uuid, text, text, text, text, text, text, boolean),
    public.admin_set_subject_catalog_active(uuid, boolean),
    public.admin_delete_subject_catalog(uuid) TO authenticated, service_role;
