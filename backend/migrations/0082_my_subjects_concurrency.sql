-- The subject procedures of 0061, run at the same time for one teacher (two windows, a retried
-- request), failed: moving the active mark twice at once deadlocked, and two replacements both
-- inserted after both had deleted, one of them ending in a duplicate-key refusal. Each now takes the
-- teacher's own lock first, so calls for one teacher queue and each one succeeds on what the one
-- before it left; different teachers never wait for each other.
--
-- A catalog entry is chosen at most once per teacher: replace_my_subjects refused a repeated entry,
-- but a direct table write could still add one. The table now says so itself, after the copies
-- already stored are merged (the active copy, else the latest, is kept).

CREATE OR REPLACE FUNCTION public.replace_my_subjects(p_subject_catalog_ids uuid[],
                                                      p_active_subject_catalog_id uuid)
    RETURNS void
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
DECLARE
    v_uid uuid := auth.uid();
    v_unknown uuid;
BEGIN
    IF v_uid IS NULL THEN
        RAISE EXCEPTION 'Authentication required' USING ERRCODE = '42501';
    END IF;
    IF NOT public.is_active_user() THEN
        RAISE EXCEPTION 'The account is not active' USING ERRCODE = '42501';
    END IF;
    IF coalesce(cardinality(p_subject_catalog_ids), 0) = 0 THEN
        RAISE EXCEPTION 'At least one subject is required' USING ERRCODE = '22023';
    END IF;
    IF array_position(p_subject_catalog_ids, NULL) IS NOT NULL THEN
        RAISE EXCEPTION 'A subject id is missing' USING ERRCODE = '22023';
    END IF;
    IF (SELECT count(DISTINCT i) FROM unnest(p_subject_catalog_ids) i) <> cardinality(p_subject_catalog_ids) THEN
        RAISE EXCEPTION 'A subject is named twice' USING ERRCODE = '22023';
    END IF;
    IF p_active_subject_catalog_id IS NULL
       OR array_position(p_subject_catalog_ids, p_active_subject_catalog_id) IS NULL THEN
        RAISE EXCEPTION 'The active subject must be one of the chosen subjects' USING ERRCODE = '22023';
    END IF;

    -- The caller sees only active entries, so an inactive one reads as unknown here.
    SELECT i INTO v_unknown
      FROM unnest(p_subject_catalog_ids) i
     WHERE NOT EXISTS (SELECT 1 FROM public.subjects_catalog c WHERE c.id = i AND c.is_active)
     LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'Unknown or inactive subject catalog entry'
            USING ERRCODE = '23503', DETAIL = format('No active catalog entry has the id %s.', v_unknown);
    END IF;

    -- The teacher's lock (shared with set_my_active_subject): each statement below reads the rows
    -- as the previous holder left them.
    PERFORM pg_advisory_xact_lock(hashtextextended('user_subjects:' || v_uid::text, 0));
    DELETE FROM public.user_subjects s WHERE s.user_id = v_uid;

    -- The texts are the catalog's, copied by the table's trigger.
    INSERT INTO public.user_subjects (user_id, subject_catalog_id, is_active)
    SELECT v_uid, i.id, i.id = p_active_subject_catalog_id
      FROM unnest(p_subject_catalog_ids) WITH ORDINALITY AS i (id, n)
     ORDER BY i.n;
END
$$;

-- As in 0061, but a row that is not the caller's reads as missing (404), not as a server failure.
CREATE OR REPLACE FUNCTION public.set_my_active_subject(p_user_subject_id uuid)
    RETURNS void
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
DECLARE
    v_uid uuid := auth.uid();
BEGIN
    IF v_uid IS NULL THEN
        RAISE EXCEPTION 'Authentication required' USING ERRCODE = '42501';
    END IF;
    IF NOT public.is_active_user() THEN
        RAISE EXCEPTION 'The account is not active' USING ERRCODE = '42501';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtextextended('user_subjects:' || v_uid::text, 0));
    IF NOT EXISTS (SELECT 1 FROM public.user_subjects s
                   WHERE s.id = p_user_subject_id AND s.user_id = v_uid) THEN
        RAISE EXCEPTION 'Subject not found' USING ERRCODE = 'PT404';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM public.user_subjects s
                   JOIN public.subjects_catalog c ON c.id = s.subject_catalog_id
                   WHERE s.id = p_user_subject_id AND c.is_active) THEN
        RAISE EXCEPTION 'Subject catalog entry is not active' USING ERRCODE = '23514';
    END IF;

    -- Two statements: the one-active-row index is checked row by row, so the old mark goes first.
    UPDATE public.user_subjects s SET is_active = false
     WHERE s.user_id = v_uid AND s.is_active AND s.id <> p_user_subject_id;
    UPDATE public.user_subjects s SET is_active = true
     WHERE s.user_id = v_uid AND s.id = p_user_subject_id AND NOT s.is_active;
END
$$;

-- No teacher's row may be added or changed between the merge and the constraint.
LOCK TABLE public.user_subjects IN SHARE ROW EXCLUSIVE MODE;

DELETE FROM public.user_subjects s
 USING (SELECT k.id,
               row_number() OVER (PARTITION BY k.user_id, k.subject_catalog_id
                                  ORDER BY k.is_active DESC, k.created_at DESC, k.id) AS n
          FROM public.user_subjects k) ranked
 WHERE s.id = ranked.id AND ranked.n > 1;

ALTER TABLE public.user_subjects
    ADD CONSTRAINT user_subjects_user_catalog_entry_key UNIQUE (user_id, subject_catalog_id);
