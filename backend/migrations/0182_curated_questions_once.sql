-- A source's curated questions are stored once. Writes into one source (a save, an import, deleting
-- them all) take turns on a lock of that source, so two imports of the same rows at once end as one
-- import would: the second finds what the first stored. The duplicate index becomes unique as the
-- backstop, after the duplicates stored by earlier simultaneous imports are merged into the oldest.

-- Every writer of a source's questions passes here before it reads what the source holds.
CREATE OR REPLACE FUNCTION public.require_managed_source(p_code text) RETURNS void
    LANGUAGE plpgsql VOLATILE
    SET search_path = ''
AS $$
BEGIN
    IF NOT public.source_has_managed_content(p_code) THEN
        RAISE EXCEPTION 'مصدر الأسئلة غير موجود أو لا يدير أسئلة خاصة به' USING ERRCODE = 'P0001';
    END IF;
    PERFORM pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtextextended('source_questions:' || p_code, 0));
END
$$;
REVOKE ALL ON FUNCTION public.require_managed_source(text) FROM PUBLIC, anon, authenticated;

-- The oldest of each set of duplicates stays; the others go, with every user's log of them.
WITH ranked AS (
    SELECT q.id,
           row_number() OVER (PARTITION BY q.source_type, public.source_question_key(q.source_category, q.text)
                              ORDER BY q.created_at, q.id) AS position
      FROM public.questions q
     WHERE q.source_type <> 'my'
), removed AS (
    DELETE FROM public.questions q
     USING ranked r
     WHERE q.id = r.id AND r.position > 1
    RETURNING q.id
)
DELETE FROM public.user_question_usage u WHERE u.question_id IN (SELECT id FROM removed);

DROP INDEX public.questions_source_duplicate_idx;
CREATE UNIQUE INDEX questions_source_duplicate_key
    ON public.questions (source_type, public.source_question_key(source_category, text))
    WHERE source_type <> 'my';

-- The administrator hears which rule was met, not the index's name and key.
CREATE OR REPLACE FUNCTION public.refuse_duplicate_source_question() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF NEW.source_type <> 'my' AND EXISTS (
        SELECT 1 FROM public.questions q
         WHERE q.source_type = NEW.source_type AND q.source_type <> 'my'
           AND public.source_question_key(q.source_category, q.text)
               = public.source_question_key(NEW.source_category, NEW.text)
           AND q.id <> NEW.id) THEN
        RAISE EXCEPTION 'يوجد في هذا المصدر سؤال آخر بالمجال والنص نفسيهما' USING ERRCODE = '23505';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.refuse_duplicate_source_question() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER questions_refuse_duplicate_source_question
    BEFORE INSERT OR UPDATE OF source_type, source_category, text ON public.questions
    FOR EACH ROW EXECUTE FUNCTION public.refuse_duplicate_source_question();
