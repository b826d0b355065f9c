-- The honeycomb game's no-repeat log on the backend: the questions of one source that a user has
-- used in the current cycle, so that the log follows the teacher to another computer. The client
-- upserts on (user_id, source_code, question_id) and deletes a source's rows to start a new cycle.
-- Ids of deleted questions stay in the log, so question_id refers to nothing.
CREATE TABLE public.user_question_usage (
    user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
    source_code text NOT NULL,
    question_id text NOT NULL,
    used_at timestamptz NOT NULL DEFAULT now(),
    -- A stable order for reading page by page; an upsert of a logged question keeps both.
    id uuid NOT NULL DEFAULT gen_random_uuid() UNIQUE,
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (user_id, source_code, question_id)
);

ALTER TABLE public.user_question_usage ENABLE ROW LEVEL SECURITY;
-- TRUNCATE ignores row rules.
REVOKE TRUNCATE, REFERENCES, TRIGGER ON public.user_question_usage FROM anon, authenticated;

CREATE POLICY user_question_usage_select_own ON public.user_question_usage
    FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()));

CREATE POLICY user_question_usage_insert_own ON public.user_question_usage
    FOR INSERT TO authenticated
    WITH CHECK (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()));

CREATE POLICY user_question_usage_update_own ON public.user_question_usage
    FOR UPDATE TO authenticated
    USING (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()))
    WITH CHECK (user_id = (SELECT auth.uid()));

CREATE POLICY user_question_usage_delete_own ON public.user_question_usage
    FOR DELETE TO authenticated
    USING (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()));
