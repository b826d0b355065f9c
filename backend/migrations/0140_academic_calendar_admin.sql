-- The administrators' academic calendar: the list with the current term and the save of one term.
--
-- Which term is current is decided in one place, current_academic_term_id(), which the teachers'
-- sync and the administrators' list both read. Enabled terms may not overlap (an exclusion
-- constraint, so two saves at once cannot both slip past the check) and a year holds one term of a
-- name. A save that puts an end already past in force (a new enabled term, a changed end, a term
-- switched on) records that end as carried out: the hourly reset would otherwise empty every
-- account's subjects chosen before it, which nobody asked for. An end that was already in force
-- still resets when it passes, whatever else is edited meanwhile.

ALTER TABLE public.academic_terms
    ADD CONSTRAINT academic_terms_enabled_no_overlap
        EXCLUDE USING gist (daterange(starts_on, ends_on, '[]') WITH &&) WHERE (is_enabled);
CREATE UNIQUE INDEX academic_terms_year_name_key ON public.academic_terms (academic_year_label, term_name);

-- The enabled term that holds the day; the latest start wins should the data ever hold two.
CREATE OR REPLACE FUNCTION public.current_academic_term_id(p_day date DEFAULT current_date) RETURNS uuid
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT t.id
      FROM public.academic_terms t
     WHERE t.is_enabled AND t.starts_on <= p_day AND t.ends_on >= p_day
     ORDER BY t.starts_on DESC, t.ends_on, t.id
     LIMIT 1
$$;
REVOKE ALL ON FUNCTION public.current_academic_term_id(date) FROM PUBLIC, anon, authenticated;

CREATE OR REPLACE FUNCTION public.sync_my_academic_term()
    RETURNS TABLE (
        current_term_id uuid,
        term_name text,
        academic_year_label text,
        starts_on date,
        ends_on date,
        subjects_were_reset boolean,
        reset_at timestamptz
    )
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
#variable_conflict use_column
DECLARE
    v_uid uuid := auth.uid();
    v_term_id uuid;
    v_term_name text;
    v_year text;
    v_starts date;
    v_ends date;
    v_pending timestamptz;
BEGIN
    IF v_uid IS NULL THEN
        RAISE EXCEPTION 'Authentication required' USING ERRCODE = '42501';
    END IF;

    PERFORM public.run_academic_term_reset();

    SELECT t.id, t.term_name, t.academic_year_label, t.starts_on, t.ends_on
      INTO v_term_id, v_term_name, v_year, v_starts, v_ends
      FROM public.academic_terms t
     WHERE t.id = public.current_academic_term_id();

    INSERT INTO public.user_academic_term_sync (user_id) VALUES (v_uid)
    ON CONFLICT (user_id) DO NOTHING;

    -- Locked so that two syncs of one account cannot both report the same reset.
    SELECT s.pending_reset_at INTO v_pending
      FROM public.user_academic_term_sync s
     WHERE s.user_id = v_uid
       FOR UPDATE;

    UPDATE public.user_academic_term_sync s
       SET pending_reset_at = NULL,
           last_reported_reset_at = coalesce(v_pending, s.last_reported_reset_at),
           last_term_id = v_term_id,
           last_synced_at = now()
     WHERE s.user_id = v_uid;

    current_term_id := v_term_id;
    term_name := v_term_name;
    academic_year_label := v_year;
    starts_on := v_starts;
    ends_on := v_ends;
    subjects_were_reset := v_pending IS NOT NULL;
    reset_at := v_pending;
    RETURN NEXT;
END
$$;
REVOKE ALL ON FUNCTION public.sync_my_academic_term() FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.sync_my_academic_term() TO authenticated, service_role;

-- Latest start first.
CREATE OR REPLACE FUNCTION public.admin_list_academic_terms()
    RETURNS TABLE (
        id uuid,
        academic_year_label text,
        term_name text,
        starts_on date,
        ends_on date,
        is_enabled boolean,
        is_current boolean
    )
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_current uuid;
BEGIN
    PERFORM public.require_admin();
    v_current := public.current_academic_term_id();
    RETURN QUERY
        SELECT t.id, t.academic_year_label, t.term_name, t.starts_on, t.ends_on, t.is_enabled,
               t.id IS NOT DISTINCT FROM v_current
          FROM public.academic_terms t
         ORDER BY t.starts_on DESC, t.ends_on DESC, t.id;
END
$$;

-- Adds (p_id null) or changes a term; returns its id. The refusals carry the texts the calendar
-- section matches: "Invalid academic term dates", "Academic term already exists" and "Academic
-- terms cannot overlap", checked in that order.
CREATE OR REPLACE FUNCTION public.admin_save_academic_term(
    p_id uuid,
    p_academic_year_label text,
    p_term_name text,
    p_starts_on date,
    p_ends_on date,
    p_is_enabled boolean
) RETURNS uuid
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_year text := public.trim_blank_edges(coalesce(p_academic_year_label, ''));
    v_name text := public.trim_blank_edges(coalesce(p_term_name, ''));
    v_enabled boolean := coalesce(p_is_enabled, true);
    v_old public.academic_terms;
    v_id uuid;
BEGIN
    PERFORM public.require_admin();

    IF v_year = '' OR v_name = '' THEN
        RAISE EXCEPTION 'An academic term needs a year label and a name' USING ERRCODE = '22023';
    END IF;
    IF length(v_year) > 100 OR length(v_name) > 200 THEN
        RAISE EXCEPTION 'The academic term''s year label or name is too long' USING ERRCODE = '22023';
    END IF;
    IF p_starts_on IS NULL OR p_ends_on IS NULL OR p_ends_on < p_starts_on THEN
        RAISE EXCEPTION 'Invalid academic term dates: the last day may not precede the first' USING ERRCODE = '22023';
    END IF;

    IF p_id IS NOT NULL THEN
        SELECT t.* INTO v_old FROM public.academic_terms t WHERE t.id = p_id FOR UPDATE;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'No academic term with this id' USING ERRCODE = 'PT404';
        END IF;
    END IF;

    IF EXISTS (SELECT 1 FROM public.academic_terms t
               WHERE t.academic_year_label = v_year AND t.term_name = v_name AND t.id IS DISTINCT FROM p_id) THEN
        RAISE EXCEPTION 'Academic term already exists in this academic year' USING ERRCODE = '23505';
    END IF;

    BEGIN
        IF p_id IS NULL THEN
            INSERT INTO public.academic_terms (academic_year_label, term_name, starts_on, ends_on, is_enabled)
            VALUES (v_year, v_name, p_starts_on, p_ends_on, v_enabled)
            RETURNING id INTO v_id;
        ELSE
            UPDATE public.academic_terms t
               SET academic_year_label = v_year, term_name = v_name, starts_on = p_starts_on,
                   ends_on = p_ends_on, is_enabled = v_enabled
             WHERE t.id = p_id
               AND (t.academic_year_label, t.term_name, t.starts_on, t.ends_on, t.is_enabled)
                   IS DISTINCT FROM (v_year, v_name, p_starts_on, p_ends_on, v_enabled);
            v_id := p_id;
        END IF;
    EXCEPTION
        WHEN exclusion_violation THEN
            RAISE EXCEPTION 'Academic terms cannot overlap while both are enabled' USING ERRCODE = '23P01';
        WHEN unique_violation THEN
            RAISE EXCEPTION 'Academic term already exists in this academic year' USING ERRCODE = '23505';
    END;

    IF v_enabled AND p_ends_on < current_date
       AND (p_id IS NULL OR v_old.ends_on <> p_ends_on OR NOT v_old.is_enabled) THEN
        INSERT INTO public.academic_term_resets (term_id, ends_on, removed_count)
        VALUES (v_id, p_ends_on, 0)
        ON CONFLICT (term_id, ends_on) DO NOTHING;
    END IF;
    RETURN v_id;
END
$$;

REVOKE ALL ON FUNCTION public.admin_list_academic_terms(),
    public.admin_save_academic_term(uuid, text, text, date, date, boolean) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_list_academic_terms(),
    public.admin_save_academic_term(uuid, text, text, date, date, boolean) TO authenticated;
