-- The audit log reads as sentences: a summary names the account once ("إيقاف حساب مستخدم: …", not
-- "إيقاف حساب حساب مستخدم: …"), and the list names the accounts that a record's snapshots hold only by id.

CREATE OR REPLACE FUNCTION public.audit_summary(p_action text, p_entity text, p_label text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT CASE
               -- These actions already say what they act on.
               WHEN p_entity = 'profiles' AND p_action = 'suspend_account' THEN 'إيقاف حساب مستخدم'
               WHEN p_entity = 'profiles' AND p_action = 'activate_account' THEN 'تفعيل حساب مستخدم'
               ELSE public.audit_action_label(p_action) || ' ' || public.audit_entity_label(p_entity) END
        || CASE WHEN coalesce(p_label, '') <> '' THEN ': ' || p_label ELSE '' END
$$;

-- Entries written before the summary above keep their doubled word in the table, which is append-only.
CREATE OR REPLACE FUNCTION public.audit_summary_repaired(p_summary text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT regexp_replace(p_summary, '^(إيقاف|تفعيل) حساب حساب مستخدم', '\1 حساب مستخدم')
$$;

-- details plus "names": each account id that the before or after snapshot holds, with "name • e-mail".
CREATE OR REPLACE FUNCTION public.audit_details_with_names(p_details jsonb) RETURNS jsonb
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT coalesce(p_details, '{}'::jsonb) || coalesce(
        (SELECT jsonb_build_object('names', jsonb_object_agg(p.id::text,
                    CASE WHEN btrim(p.full_name) <> '' AND btrim(p.email) <> '' THEN
                             btrim(p.full_name) || ' • ' || btrim(p.email)
                         WHEN btrim(p.full_name) <> '' THEN btrim(p.full_name)
                         ELSE btrim(p.email) END))
           FROM public.profiles p
          WHERE (btrim(p.full_name) <> '' OR btrim(p.email) <> '')
            AND p.id::text IN (
                SELECT v.value #>> '{}'
                  FROM jsonb_each(CASE WHEN jsonb_typeof(p_details -> 'before') = 'object'
                                       THEN p_details -> 'before' ELSE '{}'::jsonb END
                                  || CASE WHEN jsonb_typeof(p_details -> 'after') = 'object'
                                          THEN p_details -> 'after' ELSE '{}'::jsonb END) v
                 WHERE jsonb_typeof(v.value) = 'string'
                   AND v.value #>> '{}' ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$'
                UNION
                SELECT v.value #>> '{}'
                  FROM jsonb_each(CASE WHEN jsonb_typeof(p_details -> 'before') = 'object'
                                       THEN p_details -> 'before' ELSE '{}'::jsonb END) v
                 WHERE jsonb_typeof(v.value) = 'string'
                   AND v.value #>> '{}' ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$')
         HAVING count(*) > 0),
        '{}'::jsonb)
$$;

REVOKE ALL ON FUNCTION public.audit_summary(text, text, text), public.audit_summary_repaired(text),
    public.audit_details_with_names(jsonb) FROM PUBLIC, anon, authenticated;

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
            public.audit_summary(v_action, v_entity, v_label),
            CASE WHEN v_before IS NULL THEN '{}'::jsonb ELSE jsonb_build_object('before', v_before) END
                || CASE WHEN v_after IS NULL THEN '{}'::jsonb ELSE jsonb_build_object('after', v_after) END);
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION public.audit_admin_write() FROM PUBLIC, anon, authenticated;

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
               l.entity_id, public.audit_summary_repaired(l.summary), public.audit_details_with_names(l.details),
               l.created_at, count(*) OVER ()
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
