-- The curated import with a request id. A repeat of the same call (the client's HTTP stack sends a request again
-- when its connection closed before the answer) answers the first call's counts instead of importing again and
-- reporting every row as a skipped duplicate. The right is checked before the id is looked at, so only an
-- administrator's own ids are ever claimed here; the import itself checks everything again.
CREATE FUNCTION public.admin_import_source_questions(p_source_code text, p_rows jsonb,
                                                     p_replace_duplicates boolean, p_request_id uuid)
    RETURNS jsonb
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_stored jsonb;
    v_result jsonb;
BEGIN
    PERFORM public.require_admin_caller();
    v_stored := public.claim_client_write_request(p_request_id, 'admin_import_source_questions');
    IF v_stored IS NOT NULL THEN
        RETURN v_stored;
    END IF;
    v_result := public.admin_import_source_questions(p_source_code, p_rows, coalesce(p_replace_duplicates, false));
    PERFORM public.record_client_write_result(p_request_id, v_result);
    RETURN v_result;
END
$$;

REVOKE ALL ON FUNCTION public.admin_import_source_questions(text, jsonb, boolean, uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_import_source_questions(text, jsonb, boolean, uuid) TO authenticated;
