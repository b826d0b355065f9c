-- Curated questions carry the stage, grade, period and subject of the catalog entry their source is
-- linked to: the games filter linked sources' questions by those texts. Whoever changes a link, a
-- catalog entry's texts or a source's questions stamps them again through this one function.
-- A source without a link, or linked to an entry that no longer exists, keeps its questions' texts.
-- Returns how many questions it changed.
CREATE OR REPLACE FUNCTION public.restamp_source_questions(p_source_code text) RETURNS integer
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_entry public.subjects_catalog%ROWTYPE;
    v_changed integer;
BEGIN
    IF p_source_code IS NULL OR p_source_code IN ('my', 'my_fav', 'bank') THEN
        RETURN 0;
    END IF;
    SELECT c.* INTO v_entry
    FROM public.question_sources s
    JOIN public.subjects_catalog c ON c.id = s.subject_catalog_id
    WHERE s.code = p_source_code;
    IF NOT FOUND THEN
        RETURN 0;
    END IF;
    UPDATE public.questions q
    SET stage = v_entry.stage, grade = v_entry.grade, period = v_entry.period, subject = v_entry.subject
    WHERE q.source_type = p_source_code
      AND (q.stage, q.grade, q.period, q.subject)
          IS DISTINCT FROM (v_entry.stage, v_entry.grade, v_entry.period, v_entry.subject);
    GET DIAGNOSTICS v_changed = ROW_COUNT;
    RETURN v_changed;
END
$$;
REVOKE ALL ON FUNCTION public.restamp_source_questions(text) FROM PUBLIC, anon, authenticated;
