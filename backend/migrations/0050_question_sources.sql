-- The question sources the classroom games offer. A source's code is its key everywhere: the
-- games, their log of used questions and the curated questions (questions.source_type) refer to it.
-- The built-in sources "bank", "my" and "my_fav" are system rows that every installation needs, so
-- they are created here rather than as demo data.
CREATE TABLE public.question_sources (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    code text NOT NULL UNIQUE,
    name_ar text NOT NULL DEFAULT '',
    name_en text NOT NULL DEFAULT '',
    source_type text NOT NULL DEFAULT 'custom',
    -- Empty for aggregate sources, which carry a scope instead.
    subject_catalog_id uuid,
    scope_stage text NOT NULL DEFAULT '',
    scope_grade text NOT NULL DEFAULT '',
    scope_period text NOT NULL DEFAULT '',
    enabled boolean NOT NULL DEFAULT true,
    lock_units boolean NOT NULL DEFAULT false,
    forced_board_type text NOT NULL DEFAULT 'none',
    is_system boolean NOT NULL DEFAULT false,
    sort_order bigint NOT NULL DEFAULT 100,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE TRIGGER question_sources_set_updated_at
    BEFORE UPDATE ON public.question_sources
    FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

ALTER TABLE public.question_sources ENABLE ROW LEVEL SECURITY;
-- TRUNCATE ignores row rules.
REVOKE TRUNCATE, REFERENCES, TRIGGER ON public.question_sources FROM anon, authenticated;

-- Teachers see the sources they may be offered; nobody writes through the table until the
-- administrators' rules are added.
CREATE POLICY question_sources_select_enabled ON public.question_sources
    FOR SELECT TO authenticated
    USING (enabled);

INSERT INTO public.question_sources (code, name_ar, name_en, source_type, is_system, sort_order)
VALUES
    ('bank', 'بنك الأسئلة', 'Question bank', 'bank', true, 1000),
    ('my', 'أسئلتي', 'My questions', 'personal', true, 900),
    ('my_fav', 'أسئلتي والمفضلة', 'My questions and favourites', 'favorites', true, 800)
ON CONFLICT (code) DO NOTHING;
