-- The review queue read page by page by its order's key, newest first: each page starts after the
-- last report of the page before (by time, then id), so a report filed or closed between two pages
-- neither repeats a card nor drops one. Runs as the caller: the reports' row rule decides what the
-- page holds, as it does for the table.
CREATE OR REPLACE FUNCTION public.get_question_review_queue_page(
    p_after_created_at timestamptz DEFAULT NULL,
    p_after_id uuid DEFAULT NULL,
    p_limit integer DEFAULT 500
) RETURNS SETOF public.question_reports
    LANGUAGE plpgsql STABLE
    SET search_path = ''
AS $$
BEGIN
    IF (p_after_created_at IS NULL) <> (p_after_id IS NULL) THEN
        RAISE EXCEPTION 'A page after a report needs both its time and its id' USING ERRCODE = '22023';
    END IF;
    RETURN QUERY
        SELECT r.*
          FROM public.question_reports r
         WHERE p_after_created_at IS NULL OR (r.created_at, r.id) < (p_after_created_at, p_after_id)
         ORDER BY r.created_at DESC, r.id DESC
         LIMIT greatest(1, least(coalesce(p_limit, 500), 1000));
END
$$;
REVOKE ALL ON FUNCTION public.get_question_review_queue_page(timestamptz, uuid, integer) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.get_question_review_queue_page(timestamptz, uuid, integer)
    TO authenticated, service_role;
