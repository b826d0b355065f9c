-- The audit log of the administrators' operations.
--
-- One append-only table, written by one trigger function on the tables administrators change,
-- whether through a procedure or a plain table write (question sources and moderators are written
-- directly). Only writes whose caller is an administrator are logged: a teacher's ticket or a
-- system job leaves nothing. An update that changes only bookkeeping columns is no operation and
-- is not logged either. Clients read the log through admin_list_audit_log_v2 alone.

CREATE TABLE public.admin_audit_log (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    actor_user_id uuid,
    actor_email text NOT NULL DEFAULT '',
    actor_name text NOT NULL DEFAULT '',
    category text NOT NULL,
    action text NOT NULL,
    entity_type text NOT NULL,
    entity_id text NOT NULL DEFAULT '',
    summary text NOT NULL DEFAULT '',
    details jsonb NOT NULL DEFAULT '{}'::jsonb,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX admin_audit_log_created_idx ON public.admin_audit_log (created_at DESC, id DESC);

ALTER TABLE public.admin_audit_log ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON public.admin_audit_log FROM anon, authenticated;

-- Append-only for everyone, the definer functions included.
CREATE OR REPLACE FUNCTION public.admin_audit_log_append_only() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    RAISE EXCEPTION 'The audit log is append-only' USING ERRCODE = '42501';
END
$$;
REVOKE ALL ON FUNCTION public.admin_audit_log_append_only() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER admin_audit_log_no_change
    BEFORE UPDATE OR DELETE ON public.admin_audit_log
    FOR EACH ROW EXECUTE FUNCTION public.admin_audit_log_append_only();
CREATE TRIGGER admin_audit_log_no_truncate
    BEFORE TRUNCATE ON public.admin_audit_log
    FOR EACH STATEMENT EXECUTE FUNCTION public.admin_audit_log_append_only();

-- Labels of the summary line, as the audit-log section names them.
CREATE OR REPLACE FUNCTION public.audit_action_label(p_action text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT CASE p_action
        WHEN 'create' THEN 'إضافة' WHEN 'delete' THEN 'حذف' WHEN 'activate' THEN 'تفعيل'
        WHEN 'deactivate' THEN 'إيقاف' WHEN 'suspend_account' THEN 'إيقاف حساب'
        WHEN 'activate_account' THEN 'تفعيل حساب' ELSE 'تعديل' END
$$;

CREATE OR REPLACE FUNCTION public.audit_entity_label(p_entity text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT CASE p_entity
        WHEN 'profiles' THEN 'حساب مستخدم' WHEN 'support_tickets' THEN 'تذكرة دعم'
        WHEN 'support_ticket_messages' THEN 'رسالة دعم' WHEN 'app_visual_settings' THEN 'إعدادات المظهر'
        WHEN 'app_theme_catalog' THEN 'ثيم دائم' WHEN 'question_sources' THEN 'مصدر أسئلة'
        WHEN 'app_admins' THEN 'صلاحية إدارية' WHEN 'question_moderators' THEN 'مشرف'
        WHEN 'question_moderator_subjects' THEN 'مادة مشرف' WHEN 'academic_terms' THEN 'فصل دراسي'
        WHEN 'app_program_settings' THEN 'إعدادات البرنامج' WHEN 'subjects_catalog' THEN 'مادة في الدليل'
        ELSE p_entity END
$$;

CREATE OR REPLACE FUNCTION public.audit_category(p_entity text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT CASE
        WHEN p_entity = 'profiles' THEN 'users'
        WHEN p_entity IN ('app_admins', 'question_moderators', 'question_moderator_subjects') THEN 'permissions'
        WHEN p_entity IN ('app_visual_settings', 'app_theme_catalog') THEN 'appearance'
        WHEN p_entity IN ('question_sources', 'subjects_catalog') THEN 'content'
        ELSE 'system' END
$$;

-- The name, e-mail or number a summary shows for a row; '' when it has none.
CREATE OR REPLACE FUNCTION public.audit_record_label(p_entity text, p_row jsonb) RETURNS text
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_label text;
BEGIN
    v_label := CASE p_entity
        WHEN 'profiles' THEN coalesce(nullif(p_row ->> 'email', ''), p_row ->> 'full_name')
        WHEN 'support_tickets' THEN p_row ->> 'ticket_number'
        WHEN 'support_ticket_messages' THEN
            (SELECT t.ticket_number FROM public.support_tickets t WHERE t.id = (p_row ->> 'ticket_id')::uuid)
        WHEN 'app_visual_settings' THEN nullif(p_row ->> 'occasion_name', '')
        WHEN 'app_theme_catalog' THEN coalesce(nullif(p_row ->> 'label_ar', ''), p_row ->> 'theme_key')
        WHEN 'question_sources' THEN coalesce(nullif(p_row ->> 'name_ar', ''), p_row ->> 'code')
        WHEN 'academic_terms' THEN concat_ws(' — ', p_row ->> 'academic_year_label', p_row ->> 'term_name')
        WHEN 'app_program_settings' THEN p_row ->> 'support_email'
        WHEN 'subjects_catalog' THEN
            concat_ws(' / ', nullif(p_row ->> 'subject', ''), nullif(p_row ->> 'grade', ''),
                      nullif(p_row ->> 'stage', ''))
        ELSE NULL END;
    -- The rights tables name an account by its id: show its e-mail.
    IF p_entity IN ('app_admins', 'question_moderators', 'question_moderator_subjects') THEN
        SELECT coalesce(nullif(p.email, ''), p.full_name) INTO v_label
          FROM public.profiles p WHERE p.id = (p_row ->> 'user_id')::uuid;
    END IF;
    -- One line, however the record is named.
    RETURN left(regexp_replace(coalesce(v_label, ''), '[[:space:]]+', ' ', 'g'), 200);
END
$$;

REVOKE ALL ON FUNCTION public.audit_action_label(text), public.audit_entity_label(text), public.audit_category(text),
    public.audit_record_label(text, jsonb) FROM PUBLIC, anon, authenticated;

-- Columns whose change alone is no operation: times and authors that triggers and procedures keep.
CREATE OR REPLACE FUNCTION public.audit_bookkeeping_columns() RETURNS text[]
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT ARRAY['created_at', 'created_by', 'updated_at', 'updated_by', 'updated_by_email', 'updated_by_name',
                 'deleted_by', 'staff_notified_at', 'requester_notified_at']
$$;
REVOKE ALL ON FUNCTION public.audit_bookkeeping_columns() FROM PUBLIC, anon, authenticated;

CREATE OR REPLACE FUNCTION public.audit_admin_write() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_entity text := TG_TABLE_NAME;
    v_before jsonb;
    v_after jsonb;
    v_changed text[];
    v_action text;
    v_row jsonb;
    v_actor public.profiles;
    v_label text;
BEGIN
    IF NOT public.is_admin() THEN
        RETURN NULL;
    END IF;
    IF TG_OP <> 'INSERT' THEN
        v_before := to_jsonb(OLD);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        v_after := to_jsonb(NEW);
    END IF;

    IF TG_OP = 'INSERT' THEN
        v_action := 'create';
    ELSIF TG_OP = 'DELETE' THEN
        v_action := 'delete';
    ELSE
        SELECT coalesce(array_agg(k.key ORDER BY k.key), '{}') INTO v_changed
          FROM jsonb_each(v_after) k
         WHERE k.key <> ALL (public.audit_bookkeeping_columns())
           AND k.value IS DISTINCT FROM v_before -> k.key;
        IF cardinality(v_changed) = 0 THEN
            RETURN NULL;
        END IF;
        IF v_entity = 'profiles' AND 'status' = ANY (v_changed) THEN
            v_action := CASE v_after ->> 'status' WHEN 'suspended' THEN 'suspend_account'
                                                 WHEN 'active' THEN 'activate_account' ELSE 'update' END;
        ELSIF cardinality(v_changed) = 1 AND v_changed[1] IN ('enabled', 'is_active', 'is_enabled') THEN
            v_action := CASE WHEN (v_after ->> v_changed[1])::boolean THEN 'activate' ELSE 'deactivate' END;
        ELSE
            v_action := 'update';
        END IF;
    END IF;

    v_row := coalesce(v_after, v_before);
    SELECT p.* INTO v_actor FROM public.profiles p WHERE p.id = auth.uid();
    v_label := public.audit_record_label(v_entity, v_row);
    INSERT INTO public.admin_audit_log
        (actor_user_id, actor_email, actor_name, category, action, entity_type, entity_id, summary, details)
    VALUES (auth.uid(), coalesce(v_actor.email, ''), coalesce(v_actor.full_name, ''), public.audit_category(v_entity),
            v_action, v_entity,
            coalesce(v_row ->> 'id', v_row ->> 'user_id', v_row ->> 'theme_key', ''),
            public.audit_action_label(v_action) || ' ' || public.audit_entity_label(v_entity)
                || CASE WHEN v_label <> '' THEN ': ' || v_label ELSE '' END,
            CASE WHEN v_before IS NULL THEN '{}'::jsonb ELSE jsonb_build_object('before', v_before) END
                || CASE WHEN v_after IS NULL THEN '{}'::jsonb ELSE jsonb_build_object('after', v_after) END);
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION public.audit_admin_write() FROM PUBLIC, anon, authenticated;

DO $$
DECLARE
    v_table text;
BEGIN
    FOREACH v_table IN ARRAY ARRAY['profiles', 'support_tickets', 'support_ticket_messages', 'app_visual_settings',
                                   'app_theme_catalog', 'question_sources', 'app_admins', 'question_moderators',
                                   'question_moderator_subjects', 'academic_terms', 'app_program_settings',
                                   'subjects_catalog'] LOOP
        EXECUTE format('CREATE TRIGGER %I AFTER INSERT OR UPDATE OR DELETE ON public.%I '
                       'FOR EACH ROW EXECUTE FUNCTION public.audit_admin_write()',
                       v_table || '_audit', v_table);
    END LOOP;
END
$$;

-- One page of the log, newest first. Texts match anywhere, their own %, _ and \ taken literally:
-- p_search the summary, entity, id, operation and details, p_actor the name or e-mail. Both bounds
-- are inclusive. total_count is every match before the limit, on every row.
CREATE OR REPLACE FUNCTION public.admin_list_audit_log_v2(
    p_search text DEFAULT '',
    p_category text DEFAULT '',
    p_action text DEFAULT '',
    p_actor text DEFAULT '',
    p_from timestamptz DEFAULT NULL,
    p_to timestamptz DEFAULT NULL,
    p_limit integer DEFAULT 25,
    p_offset integer DEFAULT 0
) RETURNS TABLE (
    id text,
    actor_user_id uuid,
    actor_email text,
    actor_name text,
    category text,
    action text,
    entity_type text,
    entity_id text,
    summary text,
    details jsonb,
    created_at timestamptz,
    total_count bigint
)
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_search text := public.trim_blank_edges(coalesce(p_search, ''));
    v_actor text := public.trim_blank_edges(coalesce(p_actor, ''));
    v_category text := lower(btrim(coalesce(p_category, '')));
    v_action text := lower(btrim(coalesce(p_action, '')));
    v_search_pattern text := public.like_contains_pattern(public.trim_blank_edges(coalesce(p_search, '')));
    v_actor_pattern text := public.like_contains_pattern(public.trim_blank_edges(coalesce(p_actor, '')));
BEGIN
    PERFORM public.require_admin();
    RETURN QUERY
        SELECT l.id::text, l.actor_user_id, l.actor_email, l.actor_name, l.category, l.action, l.entity_type,
               l.entity_id, l.summary, l.details, l.created_at, count(*) OVER ()
          FROM public.admin_audit_log l
         WHERE (v_category = '' OR l.category = v_category)
           AND (v_action = '' OR l.action = v_action)
           AND (p_from IS NULL OR l.created_at >= p_from)
           AND (p_to IS NULL OR l.created_at <= p_to)
           AND (v_actor = '' OR l.actor_email ILIKE v_actor_pattern OR l.actor_name ILIKE v_actor_pattern)
           AND (v_search = '' OR l.summary ILIKE v_search_pattern OR l.entity_id ILIKE v_search_pattern
                OR l.entity_type ILIKE v_search_pattern OR l.action ILIKE v_search_pattern
                OR l.details::text ILIKE v_search_pattern)
         ORDER BY l.created_at DESC, l.id DESC
         LIMIT least(greatest(coalesce(p_limit, 25), 0), 100)
        OFFSET greatest(coalesce(p_offset, 0), 0);
END
$$;

REVOKE ALL ON FUNCTION public.admin_list_audit_log_v2(text, text, text, text, timestamptz, timestamptz, integer,
    integer) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_list_audit_log_v2(text, text, text, text, timestamptz, timestamptz, integer,
    integer) TO authenticated;
