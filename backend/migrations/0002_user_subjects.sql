-- The subjects a teacher teaches, copied from the subject catalog; one of them may be active.
-- Questions and cards copy stage, grade, period and subject from the active row, so the texts are
-- stored exactly as the catalog gave them.
CREATE TABLE public.user_subjects (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
    subject_catalog_id uuid NOT NULL,
    stage text NOT NULL DEFAULT '',
    grade text NOT NULL DEFAULT '',
    period text NOT NULL DEFAULT '',
    subject text NOT NULL DEFAULT '',
    is_active boolean NOT NULL DEFAULT false,
    -- The term-end reset empties only rows chosen before the term ended.
    created_at timestamptz NOT NULL DEFAULT now()
);

CREATE INDEX user_subjects_user_idx ON public.user_subjects (user_id);
CREATE INDEX user_subjects_catalog_idx ON public.user_subjects (subject_catalog_id);
CREATE UNIQUE INDEX user_subjects_one_active_per_user ON public.user_subjects (user_id) WHERE is_active;

ALTER TABLE public.user_subjects ENABLE ROW LEVEL SECURITY;
-- TRUNCATE ignores row rules.
REVOKE TRUNCATE, REFERENCES, TRIGGER ON public.user_subjects FROM anon, authenticated;

CREATE POLICY user_subjects_select_own ON public.user_subjects
    FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()));

CREATE POLICY user_subjects_insert_own ON public.user_subjects
    FOR INSERT TO authenticated
    WITH CHECK (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()));

CREATE POLICY user_subjects_update_own ON public.user_subjects
    FOR UPDATE TO authenticated
    USING (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()))
    WITH CHECK (user_id = (SELECT auth.uid()));

CREATE POLICY user_subjects_delete_own ON public.user_subjects
    FOR DELETE TO authenticated
    USING (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()));
