-- Notifications. Both kinds are created on the backend (by the procedures and triggers of the
-- features that raise them); clients only read them and mark them read.
--
-- Personal notifications: the client reads them with no user filter, so the row rules alone keep
-- each account to its own rows, administrators included.
-- Administrators' notifications: one shared list with a read state per administrator, reached
-- only through the procedures below.

CREATE TABLE public.user_notifications (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    notification_type text NOT NULL DEFAULT '',
    title text NOT NULL DEFAULT '',
    message text NOT NULL DEFAULT '',
    related_question_id text,
    related_report_id text,
    is_read boolean NOT NULL DEFAULT false,
    read_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX user_notifications_user_created_idx ON public.user_notifications (user_id, created_at DESC);
CREATE INDEX user_notifications_unread_idx ON public.user_notifications (user_id) WHERE NOT is_read;

ALTER TABLE public.user_notifications ENABLE ROW LEVEL SECURITY;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON public.user_notifications FROM anon, authenticated;

CREATE POLICY user_notifications_select_own ON public.user_notifications
    FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()));

CREATE TABLE public.admin_notifications (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    notification_type text NOT NULL DEFAULT '',
    title text NOT NULL DEFAULT '',
    message text NOT NULL DEFAULT '',
    related_entity_type text,
    related_entity_id text,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX admin_notifications_created_idx ON public.admin_notifications (created_at DESC);

CREATE TABLE public.admin_notification_reads (
    notification_id uuid NOT NULL REFERENCES public.admin_notifications (id) ON DELETE CASCADE,
    admin_user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    read_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (notification_id, admin_user_id)
);
CREATE INDEX admin_notification_reads_admin_idx ON public.admin_notification_reads (admin_user_id);

ALTER TABLE public.admin_notifications ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.admin_notification_reads ENABLE ROW LEVEL SECURITY;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER
    ON public.admin_notifications, public.admin_notification_reads FROM anon, authenticated;

CREATE POLICY admin_notifications_select_admin ON public.admin_notifications
    FOR SELECT TO authenticated
    USING ((SELECT public.is_admin()));

CREATE POLICY admin_notification_reads_select_own ON public.admin_notification_reads
    FOR SELECT TO authenticated
    USING (admin_user_id = (SELECT auth.uid()) AND (SELECT public.is_admin()));

------------------------------------------------------------------------------------------------
-- Creating notifications (for other features' procedures and triggers; not callable by clients)
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.create_user_notification(
    p_user_id uuid,
    p_notification_type text,
    p_title text,
    p_message text,
    p_related_question_id text DEFAULT NULL,
    p_related_report_id text DEFAULT NULL
) RETURNS uuid
    LANGUAGE sql
    SECURITY DEFINER
    SET search_path = ''
AS $$
    INSERT INTO public.user_notifications
        (user_id, notification_type, title, message, related_question_id, related_report_id)
    VALUES (p_user_id, coalesce(p_notification_type, ''), coalesce(p_title, ''), coalesce(p_message, ''),
            p_related_question_id, p_related_report_id)
    RETURNING id
$$;

CREATE OR REPLACE FUNCTION public.create_admin_notification(
    p_notification_type text,
    p_title text,
    p_message text,
    p_related_entity_type text DEFAULT NULL,
    p_related_entity_id text DEFAULT NULL
) RETURNS uuid
    LANGUAGE sql
    SECURITY DEFINER
    SET search_path = ''
AS $$
    INSERT INTO public.admin_notifications
        (notification_type, title, message, related_entity_type, related_entity_id)
    VALUES (coalesce(p_notification_type, ''), coalesce(p_title, ''), coalesce(p_message, ''),
            p_related_entity_type, p_related_entity_id)
    RETURNING id
$$;

REVOKE ALL ON FUNCTION public.create_user_notification(uuid, text, text, text, text, text),
    public.create_admin_notification(text, text, text, text, text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.create_user_notification(uuid, text, text, text, text, text),
    public.create_admin_notification(text, text, text, text, text) TO service_role;

------------------------------------------------------------------------------------------------
-- Personal notifications: marking read
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.mark_user_notification_read(p_notification_id uuid) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'Authentication required' USING ERRCODE = '42501';
    END IF;
    UPDATE public.user_notifications n
       SET is_read = true, read_at = coalesce(n.read_at, now())
     WHERE n.id = p_notification_id AND n.user_id = auth.uid() AND NOT n.is_read;
END
$$;

-- Returns how many notifications it marked.
CREATE OR REPLACE FUNCTION public.mark_all_user_notifications_read() RETURNS integer
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_count integer;
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'Authentication required' USING ERRCODE = '42501';
    END IF;
    UPDATE public.user_notifications n
       SET is_read = true, read_at = now()
     WHERE n.user_id = auth.uid() AND NOT n.is_read;
    GET DIAGNOSTICS v_count = ROW_COUNT;
    RETURN v_count;
END
$$;

REVOKE ALL ON FUNCTION public.mark_user_notification_read(uuid), public.mark_all_user_notifications_read()
    FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.mark_user_notification_read(uuid), public.mark_all_user_notifications_read()
    TO authenticated, service_role;

------------------------------------------------------------------------------------------------
-- Administrators' notifications
------------------------------------------------------------------------------------------------
-- Newest first; p_limit is kept within 0 to 1000 (null gives 200).
CREATE OR REPLACE FUNCTION public.list_my_admin_notifications(p_limit integer DEFAULT 200)
    RETURNS TABLE (
        id uuid,
        notification_type text,
        title text,
        message text,
        related_entity_type text,
        related_entity_id text,
        is_read boolean,
        created_at timestamptz
    )
    LANGUAGE plpgsql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    RETURN QUERY
        SELECT n.id, n.notification_type, n.title, n.message, n.related_entity_type, n.related_entity_id,
               EXISTS (SELECT 1 FROM public.admin_notification_reads r
                       WHERE r.notification_id = n.id AND r.admin_user_id = auth.uid()),
               n.created_at
          FROM public.admin_notifications n
         ORDER BY n.created_at DESC, n.id DESC
         LIMIT greatest(0, least(coalesce(p_limit, 200), 1000));
END
$$;

-- The home screen asks on behalf of every account; anyone but an administrator simply has none.
CREATE OR REPLACE FUNCTION public.get_my_admin_notification_unread_count() RETURNS integer
    LANGUAGE sql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT CASE WHEN NOT public.is_admin() THEN 0
                ELSE (SELECT count(*)::integer FROM public.admin_notifications n
                      WHERE NOT EXISTS (SELECT 1 FROM public.admin_notification_reads r
                                        WHERE r.notification_id = n.id AND r.admin_user_id = auth.uid()))
           END
$$;

CREATE OR REPLACE FUNCTION public.mark_admin_notification_read(p_notification_id uuid) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    INSERT INTO public.admin_notification_reads (notification_id, admin_user_id)
    SELECT n.id, auth.uid() FROM public.admin_notifications n WHERE n.id = p_notification_id
    ON CONFLICT (notification_id, admin_user_id) DO NOTHING;
END
$$;

-- Returns how many notifications it marked.
CREATE OR REPLACE FUNCTION public.mark_all_admin_notifications_read() RETURNS integer
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_count integer;
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    INSERT INTO public.admin_notification_reads (notification_id, admin_user_id)
    SELECT n.id, auth.uid() FROM public.admin_notifications n
    ON CONFLICT (notification_id, admin_user_id) DO NOTHING;
    GET DIAGNOSTICS v_count = ROW_COUNT;
    RETURN v_count;
END
$$;

REVOKE ALL ON FUNCTION public.list_my_admin_notifications(integer), public.get_my_admin_notification_unread_count(),
    public.mark_admin_notification_read(uuid), public.mark_all_admin_notifications_read() FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.list_my_admin_notifications(integer), public.get_my_admin_notification_unread_count(),
    public.mark_admin_notification_read(uuid), public.mark_all_admin_notifications_read() TO authenticated, service_role;
