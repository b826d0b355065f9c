-- Where the caller's report with this id stands: its status, or nothing when the caller filed no report with this
-- id. A report sent again after an answer that never came may find the first one closed by a reviewer since: the
-- reporter then files a new one, which it can tell only from the status (reporters do not read reports).
CREATE FUNCTION public.my_question_report_status(p_report_id uuid) RETURNS text
    LANGUAGE plpgsql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'يجب تسجيل الدخول أولًا' USING ERRCODE = '42501';
    END IF;
    IF p_report_id IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT r.status FROM public.question_reports r WHERE r.id = p_report_id AND r.reporter_id = auth.uid());
END
$$;

REVOKE ALL ON FUNCTION public.my_question_report_status(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.my_question_report_status(uuid) TO authenticated;
