-- The central list of subjects: one stage, grade, period and subject per entry. Teachers choose their
-- subjects from it; signed-in users read the active entries, administrators every entry. No client
-- writes it directly: the administrators' procedures do.
CREATE TABLE public.subjects_catalog (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    stage text NOT NULL DEFAULT '',
    grade text NOT NULL DEFAULT '',
    period text NOT NULL DEFAULT '',
    subject text NOT NULL DEFAULT '',
    academic_track text NOT NULL DEFAULT '',
    catalog_version text NOT NULL DEFAULT '',
    is_active boolean NOT NULL DEFAULT true
);

-- The settings screen reads every active entry in this order, page by page.
CREATE INDEX subjects_catalog_order_idx ON public.subjects_catalog (stage, grade, period, subject, id);

ALTER TABLE public.subjects_catalog ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON public.subjects_catalog FROM anon;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON public.subjects_catalog FROM authenticated;

CREATE POLICY subjects_catalog_select_active ON public.subjects_catalog
    FOR SELECT TO authenticated
    USING (is_active OR (SELECT public.is_admin()));

-- Subjects chosen before the catalog existed keep their choice: their entries join the catalog as
-- they were copied, so the reference below holds for every row.
INSERT INTO public.subjects_catalog (id, stage, grade, period, subject)
SELECT DISTINCT ON (s.subject_catalog_id) s.subject_catalog_id, s.stage, s.grade, s.period, s.subject
FROM public.user_subjects s
ORDER BY s.subject_catalog_id, s.created_at DESC
ON CONFLICT (id) DO NOTHING;

-- A linked entry cannot be deleted while a teacher has it chosen.
ALTER TABLE public.user_subjects
    ADD CONSTRAINT user_subjects_subject_catalog_id_fkey
    FOREIGN KEY (subject_catalog_id) REFERENCES public.subjects_catalog (id);

-- A chosen subject is always a catalog entry with the catalog's own texts: whatever a client sends,
-- the four texts are copied from the entry, and a new choice (or a newly active one) must name an
-- active entry. A hostile client therefore cannot file itself under a subject the catalog lacks.
-- Definer: the caller may not see inactive entries, which must still be told apart from unknown ones.
CREATE OR REPLACE FUNCTION public.user_subjects_copy_catalog_entry() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_entry public.subjects_catalog%ROWTYPE;
BEGIN
    SELECT * INTO v_entry FROM public.subjects_catalog c WHERE c.id = NEW.subject_catalog_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Unknown subject catalog entry'
            USING ERRCODE = '23503', DETAIL = format('No catalog entry has the id %s.', NEW.subject_catalog_id);
    END IF;
    IF NOT v_entry.is_active
       AND (TG_OP = 'INSERT'
            OR NEW.subject_catalog_id IS DISTINCT FROM OLD.subject_catalog_id
            OR (NEW.is_active AND NOT OLD.is_active)) THEN
        RAISE EXCEPTION 'Subject catalog entry is not active'
            USING ERRCODE = '23514', DETAIL = format('The catalog entry %s is switched off.', NEW.subject_catalog_id);
    END IF;
    NEW.stage := v_entry.stage;
    NEW.grade := v_entry.grade;
    NEW.period := v_entry.period;
    NEW.subject := v_entry.subject;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.user_subjects_copy_catalog_entry() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER user_subjects_copy_catalog_entry
    BEFORE INSERT OR UPDATE ON public.user_subjects
    FOR EACH ROW EXECUTE FUNCTION public.user_subjects_copy_catalog_entry();
