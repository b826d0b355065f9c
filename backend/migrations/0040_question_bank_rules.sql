-- Teachers' writes to the question bank, and their favourites.
--
-- A teacher edits a question directly only while it is published: a reported or reviewed question
-- changes only through submit_question_correction and the review. Through the table a teacher can
-- never move a question to another owner, source, visibility or subject, nor touch either status
-- column; an insert is always published and never carries a curated-source review status.

DROP POLICY questions_update_own ON public.questions;
CREATE POLICY questions_update_own ON public.questions
    FOR UPDATE TO authenticated
    USING (owner_id = (SELECT auth.uid()) AND source_type = 'my' AND moderation_status = 'published'
           AND (SELECT public.is_active_user()))
    WITH CHECK (owner_id = (SELECT auth.uid()) AND source_type = 'my');

CREATE OR REPLACE FUNCTION public.guard_question_client_write() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    -- Procedures run as their owner and the service as its own role: only the client roles are bound here.
    IF current_user NOT IN ('authenticated', 'anon') THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'INSERT' THEN
        NEW.moderation_status := 'published';
        NEW.source_review_status := NULL;
        RETURN NEW;
    END IF;
    IF NEW.owner_id IS DISTINCT FROM OLD.owner_id
       OR NEW.source_type IS DISTINCT FROM OLD.source_type
       OR NEW.is_public IS DISTINCT FROM OLD.is_public
       OR NEW.stage IS DISTINCT FROM OLD.stage
       OR NEW.grade IS DISTINCT FROM OLD.grade
       OR NEW.period IS DISTINCT FROM OLD.period
       OR NEW.subject IS DISTINCT FROM OLD.subject
       OR NEW.moderation_status IS DISTINCT FROM OLD.moderation_status
       OR NEW.source_review_status IS DISTINCT FROM OLD.source_review_status THEN
        RAISE EXCEPTION 'لا يمكن تغيير صاحب السؤال أو مصدره أو نشره أو مادته أو حالة مراجعته'
            USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.guard_question_client_write() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER questions_guard_client_write
    BEFORE INSERT OR UPDATE ON public.questions
    FOR EACH ROW EXECUTE FUNCTION public.guard_question_client_write();

-- Lists of questions are read page by page in (created_at, id) order.
CREATE INDEX questions_created_id_idx ON public.questions (created_at, id);

------------------------------------------------------------------------------------------------
-- Favourites: one row per user and question, keyed on both (the client upserts without naming
-- conflict columns), gone with the question or the user.
------------------------------------------------------------------------------------------------
CREATE TABLE public.question_favorites (
    user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
    question_id text NOT NULL REFERENCES public.questions (id) ON DELETE CASCADE,
    -- A stable order for reading page by page.
    id uuid NOT NULL DEFAULT gen_random_uuid() UNIQUE,
    created_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (user_id, question_id)
);
CREATE INDEX question_favorites_question_idx ON public.question_favorites (question_id);

ALTER TABLE public.question_favorites ENABLE ROW LEVEL SECURITY;
-- TRUNCATE ignores row rules.
REVOKE TRUNCATE, REFERENCES, TRIGGER ON public.question_favorites FROM anon, authenticated;

CREATE POLICY question_favorites_select_own ON public.question_favorites
    FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()));

-- Only a question the user can see may become a favourite (the key check alone would accept any id).
CREATE POLICY question_favorites_insert_own ON public.question_favorites
    FOR INSERT TO authenticated
    WITH CHECK (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user())
                AND EXISTS (SELECT 1 FROM public.questions q WHERE q.id = question_id));

CREATE POLICY question_favorites_update_own ON public.question_favorites
    FOR UPDATE TO authenticated
    USING (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()))
    WITH CHECK (user_id = (SELECT auth.uid()) AND EXISTS (SELECT 1 FROM public.questions q WHERE q.id = question_id));

CREATE POLICY question_favorites_delete_own ON public.question_favorites
    FOR DELETE TO authenticated
    USING (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()));
