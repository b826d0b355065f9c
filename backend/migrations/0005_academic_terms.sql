-- The academic calendar and the term-end reset of every account's chosen subjects.
--
-- When an enabled term has ended (its last day lies before today), every subject row chosen before
-- the day after that last day is removed, once per term end. run_academic_term_reset() does it; the
-- hosted scheduler calls it hourly, and sync_my_academic_term() calls it too, so a deployment without
-- a scheduler behaves the same. Each account whose rows were removed is told once, by its next sync.
CREATE TABLE public.academic_terms (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    academic_year_label text NOT NULL,
    term_name text NOT NULL,
    starts_on date NOT NULL,
    ends_on date NOT NULL,
    is_enabled boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    CONSTRAINT academic_terms_dates_check CHECK (ends_on >= starts_on)
);
CREATE INDEX academic_terms_dates_idx ON public.academic_terms (starts_on, ends_on);

CREATE TRIGGER academic_terms_set_updated_at
    BEFORE UPDATE ON public.academic_terms
    FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

-- One row per term end that has been carried out. Keyed on the end date too, so a term whose end
-- is moved later and passes again resets again.
CREATE TABLE public.academic_term_resets (
    term_id uuid NOT NULL REFERENCES public.academic_terms (id) ON DELETE CASCADE,
    ends_on date NOT NULL,
    reset_at timestamptz NOT NULL DEFAULT now(),
    removed_count integer NOT NULL DEFAULT 0,
    PRIMARY KEY (term_id, ends_on)
);

-- Per account: a reset not yet reported, and what the last sync saw.
CREATE TABLE public.user_academic_term_sync (
    user_id uuid PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE,
    pending_reset_at timestamptz,
    last_reported_reset_at timestamptz,
    last_term_id uuid REFERENCES public.academic_terms (id) ON DELETE SET NULL,
    last_synced_at timestamptz
);

ALTER TABLE public.academic_terms ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.academic_term_resets ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.user_academic_term_sync ENABLE ROW LEVEL SECURITY;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER
    ON public.academic_terms, public.academic_term_resets, public.user_academic_term_sync
    FROM anon, authenticated;

CREATE POLICY academic_terms_select_admin ON public.academic_terms
    FOR SELECT TO authenticated
    USING ((SELECT public.is_admin()));

CREATE POLICY academic_term_resets_select_admin ON public.academic_term_resets
    FOR SELECT TO authenticated
    USING ((SELECT public.is_admin()));

CREATE POLICY user_academic_term_sync_select_own ON public.user_academic_term_sync
    FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()));

-- Carries out every term end not yet carried out; returns the number of subject rows removed.
CREATE OR REPLACE FUNCTION public.run_academic_term_reset() RETURNS integer
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_term record;
    v_removed integer;
    v_total integer := 0;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM public.academic_terms t
                   WHERE t.is_enabled AND t.ends_on < current_date
                     AND NOT EXISTS (SELECT 1 FROM public.academic_term_resets r
                                     WHERE r.term_id = t.id AND r.ends_on = t.ends_on)) THEN
        RETURN 0;
    END IF;

    -- The scheduler and any number of syncs may get here at once; one of them does the work and
    -- the others then find it done.
    PERFORM pg_advisory_xact_lock(hashtext('public.run_academic_term_reset'));

    FOR v_term IN
        SELECT t.id, t.ends_on FROM public.academic_terms t
        WHERE t.is_enabled AND t.ends_on < current_date
          AND NOT EXISTS (SELECT 1 FROM public.academic_term_resets r
                          WHERE r.term_id = t.id AND r.ends_on = t.ends_on)
        ORDER BY t.ends_on, t.id
    LOOP
        WITH removed AS (
            DELETE FROM public.user_subjects s
            WHERE s.created_at < (v_term.ends_on + 1)::timestamptz
            RETURNING s.user_id
        ), told AS (
            INSERT INTO public.user_academic_term_sync AS u (user_id, pending_reset_at)
            SELECT DISTINCT r.user_id, now() FROM removed r
            ON CONFLICT (user_id) DO UPDATE SET pending_reset_at = excluded.pending_reset_at
            RETURNING 1
        )
        SELECT count(*) INTO v_removed FROM removed;

        INSERT INTO public.academic_term_resets (term_id, ends_on, removed_count)
        VALUES (v_term.id, v_term.ends_on, v_removed);
        v_total := v_total + v_removed;
    END LOOP;
    RETURN v_total;
END
$$;
REVOKE ALL ON FUNCTION public.run_academic_term_reset() FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.run_academic_term_reset() TO service_role;

-- The caller's view of the calendar, always one row: the current term (nulls when today lies in
-- no enabled term) and whether the caller's subjects were emptied since the last sync. A reset is
-- reported by exactly one call.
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
     WHERE t.is_enabled AND t.starts_on <= current_date AND t.ends_on >= current_date
     ORDER BY t.starts_on DESC, t.ends_on, t.id
     LIMIT 1;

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

-- Where the database has a scheduler (the hosted service offers pg_cron), run the reset hourly.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_cron') THEN
        EXECUTE $cmd$SELECT cron.schedule('zelvora-academic-term-reset', '5 * * * *',
                                          'SELECT public.run_academic_term_reset()')$cmd$;
    END IF;
END
$$;
