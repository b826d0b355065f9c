-- The question bank: teachers' own questions (source_type "my") and the curated questions of the
-- managed question sources (source_type = the source's code, written by administrators' procedures).
-- Ids are normally chosen by the client. Creation and update times arrive as local wall-clock time
-- without an offset and are stored as such.
CREATE TABLE public.questions (
    id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
    owner_id uuid NOT NULL DEFAULT auth.uid(),
    source_type text NOT NULL DEFAULT 'my',
    is_public boolean NOT NULL DEFAULT false,
    stage text NOT NULL DEFAULT '',
    grade text NOT NULL DEFAULT '',
    period text NOT NULL DEFAULT '',
    subject text NOT NULL DEFAULT '',
    source_category text NOT NULL DEFAULT '',
    unit text NOT NULL DEFAULT '',
    text text NOT NULL DEFAULT '',
    type text NOT NULL DEFAULT 'multiple_choice',
    options jsonb NOT NULL DEFAULT '[]'::jsonb,
    correct text,
    author text NOT NULL DEFAULT '',
    image_path text,
    is_favorite boolean NOT NULL DEFAULT false,
    is_active boolean NOT NULL DEFAULT true,
    moderation_status text NOT NULL DEFAULT 'published',
    source_review_status text,
    created_at timestamp without time zone NOT NULL DEFAULT localtimestamp,
    updated_at timestamp without time zone NOT NULL DEFAULT localtimestamp
);

CREATE INDEX questions_owner_created_idx ON public.questions (owner_id, created_at);
CREATE INDEX questions_scope_idx ON public.questions (stage, grade, period, subject);
CREATE INDEX questions_source_type_idx ON public.questions (source_type);

ALTER TABLE public.questions ENABLE ROW LEVEL SECURITY;
-- TRUNCATE ignores row rules.
REVOKE TRUNCATE, REFERENCES, TRIGGER ON public.questions FROM anon, authenticated;

-- Owners see all of their own questions; every signed-in user sees the published, active, public ones.
CREATE POLICY questions_select ON public.questions
    FOR SELECT TO authenticated
    USING (owner_id = (SELECT auth.uid())
           OR (is_public AND is_active AND moderation_status = 'published'));

-- Through the table a teacher writes only their own questions of their own bank ("my"); curated
-- sources are written only by the administrators' procedures.
CREATE POLICY questions_insert_own ON public.questions
    FOR INSERT TO authenticated
    WITH CHECK (owner_id = (SELECT auth.uid()) AND source_type = 'my' AND (SELECT public.is_active_user()));

CREATE POLICY questions_update_own ON public.questions
    FOR UPDATE TO authenticated
    USING (owner_id = (SELECT auth.uid()) AND source_type = 'my' AND (SELECT public.is_active_user()))
    WITH CHECK (owner_id = (SELECT auth.uid()) AND source_type = 'my');

CREATE POLICY questions_delete_own ON public.questions
    FOR DELETE TO authenticated
    USING (owner_id = (SELECT auth.uid()) AND source_type = 'my' AND (SELECT public.is_active_user()));
