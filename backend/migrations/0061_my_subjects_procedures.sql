-- A teacher's subject choice changes in one step each: replacing the chosen subjects and moving the
-- active mark. Done as separate table writes, a failure between the delete and the insert (or between
-- clearing the marks and setting one) would leave the teacher with no subjects or no active subject,
-- and every area that needs one would close.
--
-- Both run as the caller, so the row rules of user_subjects apply as well as the checks below.

-- Replaces the caller's subjects with one row per catalog entry, in the order given; the entry
-- p_active_subject_catalog_id becomes the one active subject. Every entry must be active.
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

    DELETE FROM public.user_subjects s WHERE s.user_id = v_uid;

    -- The texts are the catalog's, copied by the table's trigger.
    INSERT INTO public.user_subjects (user_id, subject_catalog_id, is_active)
    SELECT v_uid, i.id, i.id = p_active_subject_catalog_id
      FROM unnest(p_subject_catalog_ids) WITH ORDINALITY AS i (id, n)
     ORDER BY i.n;
END
$$;
REVOKE ALL ON FUNCTION public.replace_my_subjects(uuid[], uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.replace_my_subjects(uuid[], uuid) TO authenticated, service_role;

-- Makes the caller's subject row p_user_subject_id the only active one. Its catalog entry must be
-- active.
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
    IF NOT EXISTS (SELECT 1 FROM public.user_subjects s
                   WHERE s.id = p_user_subject_id AND s.user_id = v_uid) THEN
        RAISE EXCEPTION 'Subject not found' USING ERRCODE = 'P0002';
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
REVOKE ALL ON FUNCTION public.set_my_active_subject(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.set_my_active_subject(uuid) TO authenticated, service_role;
