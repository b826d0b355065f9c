-- A source's curated questions are written one writer at a time. Every write into one source (a save, an
-- import, deleting them all) takes a lock of that source before it reads what the source holds, so two
-- imports of the same rows at once end as one import would: the second waits, then finds what the
-- first stored and skips or replaces it, instead of both missing each other and storing every row twice.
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
