-- Texts that end up in an index are bounded in characters and in bytes, so that even one of
-- four-byte characters is refused as the client's mistake instead of failing inside the index; and
-- wherever a text is required, blank means what trim_blank_edges strips (Unicode white space and the
-- zero-width characters), everywhere alike.

------------------------------------------------------------------------------------------------
-- Subject catalog entries: 200 characters and 600 bytes a text, so that the four texts of an entry
-- fit one entry of every index that holds them together (catalog, questions, cards, reports).
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.subject_catalog_checked_text(p_value text, p_label text, p_required boolean)
    RETURNS text
    LANGUAGE plpgsql
    IMMUTABLE
    SET search_path = ''
AS $$
DECLARE
    v_text text := public.trim_blank_edges(coalesce(p_value, ''));
BEGIN
    IF p_required AND v_text = '' THEN
        RAISE EXCEPTION 'The % of a catalog entry is required', p_label USING ERRCODE = '22023';
    END IF;
    IF char_length(v_text) > 200 THEN
        RAISE EXCEPTION 'The % of a catalog entry is longer than 200 characters', p_label USING ERRCODE = '22023';
    END IF;
    IF octet_length(v_text) > 600 THEN
        RAISE EXCEPTION 'The % of a catalog entry is too long: at most 600 bytes (fewer characters where they are emoji or rare signs)', p_label
            USING ERRCODE = '22023';
    END IF;
    RETURN v_text;
END
$$;
REVOKE ALL ON FUNCTION public.subject_catalog_checked_text(text, text, boolean) FROM PUBLIC, anon, authenticated;

-- Questions and cards carry the catalog's texts: the same bounds, so that a catalog entry renamed to
-- the longest allowed texts still stamps its questions. Rows within the old bounds (150 characters)
-- are within these.
ALTER TABLE public.questions DROP CONSTRAINT questions_indexed_texts_bounded;
ALTER TABLE public.questions
    ADD CONSTRAINT questions_indexed_texts_bounded CHECK (
        char_length(id) <= 200 AND char_length(source_type) <= 200
        AND char_length(stage) <= 200 AND char_length(grade) <= 200
        AND char_length(period) <= 200 AND char_length(subject) <= 200
        AND octet_length(stage) <= 600 AND octet_length(grade) <= 600
        AND octet_length(period) <= 600 AND octet_length(subject) <= 600);

ALTER TABLE public.question_cards DROP CONSTRAINT question_cards_indexed_texts_bounded;
ALTER TABLE public.question_cards
    ADD CONSTRAINT question_cards_indexed_texts_bounded CHECK (
        char_length(id) <= 200
        AND char_length(stage) <= 200 AND char_length(grade) <= 200
        AND char_length(period) <= 200 AND char_length(subject) <= 200
        AND octet_length(stage) <= 600 AND octet_length(grade) <= 600
        AND octet_length(period) <= 600 AND octet_length(subject) <= 600);

------------------------------------------------------------------------------------------------
-- Question sources: a code is required and holds at most 200 characters (the bound of every other
-- column that carries it); refused as the client's mistake.
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.question_sources_guard() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF current_user NOT IN ('authenticated', 'anon') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF OLD.is_system THEN
            RAISE EXCEPTION 'a system question source cannot be deleted' USING ERRCODE = '42501';
        END IF;
        RETURN OLD;
    END IF;
    IF TG_OP = 'UPDATE' THEN
        IF NEW.code IS DISTINCT FROM OLD.code THEN
            RAISE EXCEPTION 'a question source''s code cannot be changed' USING ERRCODE = '42501';
        END IF;
        IF NEW.is_system IS DISTINCT FROM OLD.is_system THEN
            RAISE EXCEPTION 'a question source''s system flag cannot be changed' USING ERRCODE = '42501';
        END IF;
    ELSIF NEW.is_system THEN
        RAISE EXCEPTION 'a system question source cannot be added by a client' USING ERRCODE = '42501';
    END IF;
    IF NEW.code IS NULL OR public.trim_blank_edges(NEW.code) = '' THEN
        RAISE EXCEPTION 'a question source needs a code' USING ERRCODE = '23514';
    END IF;
    IF char_length(NEW.code) > 200 THEN
        RAISE EXCEPTION 'a question source''s code holds at most 200 characters' USING ERRCODE = '23514';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.question_sources_guard() FROM PUBLIC, anon, authenticated;
-- The guard runs as the administrator who writes the row.
GRANT EXECUTE ON FUNCTION public.trim_blank_edges(text) TO authenticated;

------------------------------------------------------------------------------------------------
-- One blank test: review notes, reviewer messages, the self-override reason, curated questions'
-- texts (saved one by one or imported) and the ids they name are trimmed of what trim_blank_edges
-- strips as well as of what [[:space:]] matches.
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.trimmed_review_text(p_text text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT public.trim_blank_edges(
        regexp_replace(public.trim_blank_edges(coalesce(p_text, '')), '^[[:space:]]+|[[:space:]]+$', '', 'g'))
$$;
REVOKE ALL ON FUNCTION public.trimmed_review_text(text) FROM PUBLIC, anon, authenticated;

-- Still one expression the planner can inline; every character trim_blank_edges strips is a candidate.
CREATE OR REPLACE FUNCTION public.import_trimmed_text(p_text text) RETURNS text
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE
        WHEN p_text IS NULL OR p_text = '' THEN ''
        WHEN public.import_space_candidate(pg_catalog.ascii(p_text))
             OR public.import_space_candidate(pg_catalog.ascii(pg_catalog.right(p_text, 1)))
            THEN public.trim_blank_edges(
                pg_catalog.regexp_replace(public.trim_blank_edges(p_text), '^[[:space:]]+|[[:space:]]+$', '', 'g'))
        ELSE p_text
    END
$$;
REVOKE ALL ON FUNCTION public.import_trimmed_text(text) FROM PUBLIC, anon, authenticated;

DO $$
DECLARE
    v_missing text;
BEGIN
    SELECT string_agg(to_hex(c), ', ') INTO v_missing
      FROM pg_catalog.unnest(ARRAY[133, 160, 5760, 8192, 8199, 8203, 8204, 8205, 8232, 8233, 8239, 8287, 12288, 65279]) c
     WHERE NOT public.import_space_candidate(c);
    IF v_missing IS NOT NULL THEN
        RAISE EXCEPTION 'import_space_candidate misses the blanks %', v_missing;
    END IF;
END
$$;
