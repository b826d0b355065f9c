-- Question moderators: accounts that may review reported questions without being administrators,
-- either for every subject ("general") or for the subjects listed in question_moderator_subjects
-- ("subject"). Administrators maintain both tables with plain table writes under the rules below.
CREATE TABLE public.question_moderators (
    user_id uuid PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE,
    role text NOT NULL DEFAULT 'subject',
    enabled boolean NOT NULL DEFAULT true,
    note text NOT NULL DEFAULT '',
    assigned_by uuid REFERENCES auth.users (id) ON DELETE SET NULL,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX question_moderators_created_idx ON public.question_moderators (created_at);

-- A moderator's subject rows go with the moderator row.
CREATE TABLE public.question_moderator_subjects (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id uuid NOT NULL REFERENCES public.question_moderators (user_id) ON DELETE CASCADE,
    subject_catalog_id uuid NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX question_moderator_subjects_user_idx ON public.question_moderator_subjects (user_id);
CREATE INDEX question_moderator_subjects_catalog_idx ON public.question_moderator_subjects (subject_catalog_id);

-- The assigning administrator is whoever writes the row, not what the request claims; an upsert
-- that overwrites an assignment keeps its creation time.
CREATE OR REPLACE FUNCTION public.question_moderators_before_write() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NOT NULL THEN
        NEW.assigned_by := auth.uid();
    END IF;
    IF TG_OP = 'UPDATE' THEN
        NEW.created_at := OLD.created_at;
        NEW.updated_at := now();
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.question_moderators_before_write() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER question_moderators_before_write
    BEFORE INSERT OR UPDATE ON public.question_moderators
    FOR EACH ROW EXECUTE FUNCTION public.question_moderators_before_write();

ALTER TABLE public.question_moderators ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.question_moderator_subjects ENABLE ROW LEVEL SECURITY;
-- TRUNCATE ignores row rules.
REVOKE TRUNCATE, REFERENCES, TRIGGER ON public.question_moderators, public.question_moderator_subjects
    FROM anon, authenticated;

CREATE POLICY question_moderators_select ON public.question_moderators
    FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()) OR (SELECT public.is_admin()));

CREATE POLICY question_moderators_insert_admin ON public.question_moderators
    FOR INSERT TO authenticated
    WITH CHECK ((SELECT public.is_admin()));

CREATE POLICY question_moderators_update_admin ON public.question_moderators
    FOR UPDATE TO authenticated
    USING ((SELECT public.is_admin()))
    WITH CHECK ((SELECT public.is_admin()));

CREATE POLICY question_moderators_delete_admin ON public.question_moderators
    FOR DELETE TO authenticated
    USING ((SELECT public.is_admin()));

CREATE POLICY question_moderator_subjects_select ON public.question_moderator_subjects
    FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()) OR (SELECT public.is_admin()));

CREATE POLICY question_moderator_subjects_insert_admin ON public.question_moderator_subjects
    FOR INSERT TO authenticated
    WITH CHECK ((SELECT public.is_admin()));

CREATE POLICY question_moderator_subjects_update_admin ON public.question_moderator_subjects
    FOR UPDATE TO authenticated
    USING ((SELECT public.is_admin()))
    WITH CHECK ((SELECT public.is_admin()));

CREATE POLICY question_moderator_subjects_delete_admin ON public.question_moderator_subjects
    FOR DELETE TO authenticated
    USING ((SELECT public.is_admin()));

-- Administrators, and accounts with an enabled moderator assignment, may review reported questions.
CREATE OR REPLACE FUNCTION public.can_review_any_questions() RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT public.is_admin()
        OR EXISTS (SELECT 1 FROM public.question_moderators m
                   WHERE m.user_id = auth.uid() AND m.enabled)
$$;
REVOKE ALL ON FUNCTION public.can_review_any_questions() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.can_review_any_questions() TO anon, authenticated, service_role;
