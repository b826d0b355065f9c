-- A save that moves the end of the term running today into the past ends that term: its reset is
-- left to the hourly run (or the next sync), which empties the subjects chosen before the new end as
-- any term's end does. Only an end that was never in force while it passed (a new term, a term switched
-- on, an end moved within the past) is still recorded as carried out.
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

    -- A term running until this save has really ended: its reset is left to run.
    IF v_enabled AND p_ends_on < current_date
       AND (p_id IS NULL OR v_old.ends_on <> p_ends_on OR NOT v_old.is_enabled)
       AND NOT (p_id IS NOT NULL AND v_old.is_enabled AND v_old.starts_on <= current_date
                AND v_old.ends_on >= current_date) THEN
        INSERT INTO public.academic_term_resets (term_id, ends_on, removed_count)
        VALUES (v_id, p_ends_on, 0)
        ON CONFLICT (term_id, ends_on) DO NOTHING;
    END IF;
    RETURN v_id;
END
$$;
