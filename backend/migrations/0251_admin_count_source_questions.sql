-- How many curated questions a source holds, for the question asked before it is deleted: one number, where reading
-- every id of a large source made the administrator wait with nothing shown.
CREATE FUNCTION public.admin_count_source_questions(p_source_code text)
    RETURNS bigint
    LANGUAGE plpgsql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_admin_caller();
    RETURN (SELECT count(*) FROM public.questions q WHERE q.source_type = p_source_code);
END
$$;

REVOKE ALL ON FUNCTION public.admin_count_source_questions(text) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_count_source_questions(text) TO authenticated;
