-- The administrators' writes that create something carry a request id, as the teachers' already do (0200): a
-- curated question, a support reply, an academic term, a subject catalog entry, a question source and a theme of
-- the catalog. A repeat of a call whose answer was lost answers what the first call made instead of making it
-- again (or refusing it as a duplicate of itself). The right is checked before the id is looked at, so only an
-- administrator's own ids are claimed; the write itself checks everything again. Calls without an id behave as
-- before.

-- Whether the caller's write with this request id was carried out: {"result": what it answered} when it was,
-- nothing when it was not (or not yet). A claim commits with its write, so this reads the truth after every
-- answer to a write was lost.
CREATE FUNCTION public.find_my_client_write(p_request_id uuid) RETURNS jsonb
    LANGUAGE plpgsql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_caller uuid := auth.uid();
BEGIN
    IF v_caller IS NULL THEN
        RAISE EXCEPTION 'يجب تسجيل الدخول أولًا' USING ERRCODE = '42501';
    END IF;
    IF p_request_id IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT jsonb_build_object('result', r.result) FROM public.client_write_requests r
             WHERE r.user_id = v_caller AND r.request_id = p_request_id);
END
$$;

REVOKE ALL ON FUNCTION public.find_my_client_write(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.find_my_client_write(uuid) TO authenticated;

-- A curated question. A repeat saves this call's content into the question the first call made: the
-- administrator may have corrected the question before sending it again after an answer that never came.
CREATE FUNCTION public.admin_save_source_question(
    p_question_id text, p_source_code text, p_category text, p_difficulty text, p_unit text, p_text text,
    p_type text, p_options jsonb, p_correct text, p_review_status text, p_request_id uuid)
    RETURNS text
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_stored jsonb;
    v_id text;
BEGIN
    PERFORM public.require_admin_caller();
    v_stored := public.claim_client_write_request(p_request_id, 'admin_save_source_question');
    v_id := public.admin_save_source_question(
        coalesce(nullif(btrim(coalesce(p_question_id, '')), ''), v_stored ->> 'id'), p_source_code, p_category,
        p_difficulty, p_unit, p_text, p_type, p_options, p_correct, coalesce(p_review_status, 'published'));
    PERFORM public.record_client_write_result(p_request_id, jsonb_build_object('id', v_id));
    RETURN v_id;
END
$$;

REVOKE ALL ON FUNCTION public.admin_save_source_question(text, text, text, text, text, text, text, jsonb, text, text,
                                                         uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_save_source_question(text, text, text, text, text, text, text, jsonb, text, text,
                                                            uuid) TO authenticated;

-- A support reply (and the ticket's new status and priority).
CREATE FUNCTION public.admin_update_support_ticket(
    p_ticket_id uuid, p_status text, p_priority text, p_message text, p_request_id uuid) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_admin();
    IF public.claim_client_write_request(p_request_id, 'admin_update_support_ticket') IS NOT NULL THEN
        RETURN;
    END IF;
    PERFORM public.admin_update_support_ticket(p_ticket_id, p_status, p_priority, p_message);
END
$$;

REVOKE ALL ON FUNCTION public.admin_update_support_ticket(uuid, text, text, text, uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_update_support_ticket(uuid, text, text, text, uuid) TO authenticated;

-- An academic term; a repeat answers the first call's term.
CREATE FUNCTION public.admin_save_academic_term(
    p_id uuid, p_academic_year_label text, p_term_name text, p_starts_on date, p_ends_on date,
    p_is_enabled boolean, p_request_id uuid) RETURNS uuid
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_stored jsonb;
    v_id uuid;
BEGIN
    PERFORM public.require_admin();
    v_stored := public.claim_client_write_request(p_request_id, 'admin_save_academic_term');
    IF v_stored IS NOT NULL THEN
        RETURN (v_stored ->> 'id')::uuid;
    END IF;
    v_id := public.admin_save_academic_term(p_id, p_academic_year_label, p_term_name, p_starts_on, p_ends_on,
                                            p_is_enabled);
    PERFORM public.record_client_write_result(p_request_id, jsonb_build_object('id', v_id));
    RETURN v_id;
END
$$;

REVOKE ALL ON FUNCTION public.admin_save_academic_term(uuid, text, text, date, date, boolean, uuid)
    FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_save_academic_term(uuid, text, text, date, date, boolean, uuid)
    TO authenticated;

-- A subject catalog entry; a repeat answers the first call's entry.
CREATE FUNCTION public.admin_save_subject_catalog(
    p_id uuid, p_stage text, p_grade text, p_period text, p_subject text, p_academic_track text,
    p_catalog_version text, p_is_active boolean, p_request_id uuid) RETURNS uuid
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_stored jsonb;
    v_id uuid;
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    v_stored := public.claim_client_write_request(p_request_id, 'admin_save_subject_catalog');
    IF v_stored IS NOT NULL THEN
        RETURN (v_stored ->> 'id')::uuid;
    END IF;
    v_id := public.admin_save_subject_catalog(p_id, p_stage, p_grade, p_period, p_subject, p_academic_track,
                                              p_catalog_version, p_is_active);
    PERFORM public.record_client_write_result(p_request_id, jsonb_build_object('id', v_id));
    RETURN v_id;
END
$$;

REVOKE ALL ON FUNCTION public.admin_save_subject_catalog(uuid, text, text, text, text, text, text, boolean, uuid)
    FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_save_subject_catalog(uuid, text, text, text, text, text, text, boolean, uuid)
    TO authenticated;

-- A new question source, written as the table write it replaces: under the caller's own row rules and the
-- table's guard. p_source holds the row's columns; a repeat answers the first call's code.
CREATE FUNCTION public.admin_add_question_source(p_source jsonb, p_request_id uuid) RETURNS text
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
DECLARE
    v_stored jsonb;
    v_row public.question_sources;
    v_code text;
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'لا تملك صلاحية إضافة مصادر الأسئلة' USING ERRCODE = '42501';
    END IF;
    IF p_source IS NULL OR jsonb_typeof(p_source) <> 'object' THEN
        RAISE EXCEPTION 'بيانات المصدر غير صالحة' USING ERRCODE = '22023';
    END IF;
    v_stored := public.claim_client_write_request(p_request_id, 'admin_add_question_source');
    IF v_stored IS NOT NULL THEN
        RETURN v_stored ->> 'code';
    END IF;
    BEGIN
        v_row := jsonb_populate_record(NULL::public.question_sources, p_source);
    EXCEPTION WHEN data_exception THEN
        RAISE EXCEPTION 'بيانات المصدر غير صالحة' USING ERRCODE = '22023';
    END;
    BEGIN
        INSERT INTO public.question_sources (code, name_ar, name_en, source_type, subject_catalog_id, scope_stage,
                                             scope_grade, scope_period, enabled, lock_units, forced_board_type,
                                             is_system, sort_order)
        VALUES (v_row.code, coalesce(v_row.name_ar, ''), coalesce(v_row.name_en, ''),
                coalesce(v_row.source_type, 'custom'), v_row.subject_catalog_id, coalesce(v_row.scope_stage, ''),
                coalesce(v_row.scope_grade, ''), coalesce(v_row.scope_period, ''), coalesce(v_row.enabled, true),
                coalesce(v_row.lock_units, false), coalesce(v_row.forced_board_type, 'none'),
                coalesce(v_row.is_system, false), coalesce(v_row.sort_order, 100))
        RETURNING code INTO v_code;
    EXCEPTION
        WHEN unique_violation THEN
            RAISE EXCEPTION 'يوجد مصدر أسئلة بالرمز نفسه' USING ERRCODE = 'PT409';
        WHEN not_null_violation OR check_violation OR foreign_key_violation THEN
            RAISE EXCEPTION 'بيانات المصدر غير صالحة' USING ERRCODE = '22023';
    END;
    PERFORM public.record_client_write_result(p_request_id, jsonb_build_object('code', v_code));
    RETURN v_code;
END
$$;

REVOKE ALL ON FUNCTION public.admin_add_question_source(jsonb, uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_add_question_source(jsonb, uuid) TO authenticated;

-- Whether the caller's reviewer message with this request id was recorded (0185 keeps the id with the message).
CREATE FUNCTION public.find_my_question_review_message(p_request_id uuid) RETURNS boolean
    LANGUAGE plpgsql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'يجب تسجيل الدخول أولًا' USING ERRCODE = '42501';
    END IF;
    RETURN p_request_id IS NOT NULL AND EXISTS (
        SELECT 1 FROM public.question_moderation_events e
         WHERE e.actor_id = auth.uid() AND e.client_request_id = p_request_id);
END
$$;

REVOKE ALL ON FUNCTION public.find_my_question_review_message(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.find_my_question_review_message(uuid) TO authenticated;

-- A theme of the catalog; a repeat answers the first call's key.
CREATE FUNCTION public.admin_save_theme_catalog(p_theme_key text, p_label_ar text, p_color_hex text,
                                                p_is_active boolean, p_sort_order integer, p_request_id uuid)
    RETURNS text
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_stored jsonb;
    v_key text;
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    v_stored := public.claim_client_write_request(p_request_id, 'admin_save_theme_catalog');
    IF v_stored IS NOT NULL THEN
        RETURN v_stored ->> 'id';
    END IF;
    v_key := public.admin_save_theme_catalog(p_theme_key, p_label_ar, p_color_hex, p_is_active, p_sort_order);
    PERFORM public.record_client_write_result(p_request_id, jsonb_build_object('id', v_key));
    RETURN v_key;
END
$$;

REVOKE ALL ON FUNCTION public.admin_save_theme_catalog(text, text, text, boolean, integer, uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_save_theme_catalog(text, text, text, boolean, integer, uuid) TO authenticated;

-- Whether the caller filed the report with this id (the client names a report with an id of its own). Reporters do
-- not read reports; this is how a report whose answer was lost is found.
CREATE FUNCTION public.is_my_question_report(p_report_id uuid) RETURNS boolean
    LANGUAGE plpgsql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'يجب تسجيل الدخول أولًا' USING ERRCODE = '42501';
    END IF;
    RETURN p_report_id IS NOT NULL AND EXISTS (
        SELECT 1 FROM public.question_reports r WHERE r.id = p_report_id AND r.reporter_id = auth.uid());
END
$$;

REVOKE ALL ON FUNCTION public.is_my_question_report(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.is_my_question_report(uuid) TO authenticated;
