-- Support tickets and their conversations.
--
-- Clients never touch the two tables: a user reaches only their own tickets, through the *_my_*
-- procedures below, which check the caller themselves. The staff side (the support desk) writes
-- "outbound" messages through its own administrators' procedures. A new ticket raises an
-- administrators' notification; the support-ticket-created function mails the support address
-- once per ticket, for the requester only, right after creation.

CREATE TABLE public.support_tickets (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    ticket_number text NOT NULL UNIQUE,
    product_key text NOT NULL,
    product_name_ar text NOT NULL,
    requester_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    requester_email text NOT NULL DEFAULT '',
    requester_name text NOT NULL DEFAULT '',
    subject text NOT NULL,
    category text NOT NULL CHECK (category IN ('technical', 'account', 'content', 'suggestion', 'other')),
    status text NOT NULL DEFAULT 'open'
        CHECK (status IN ('open', 'in_progress', 'waiting_user', 'resolved', 'closed')),
    priority text NOT NULL DEFAULT 'normal' CHECK (priority IN ('low', 'normal', 'high', 'urgent')),
    source text NOT NULL DEFAULT 'app',
    app_version text NOT NULL DEFAULT '',
    platform_info text NOT NULL DEFAULT '',
    -- When the support address was mailed about the new ticket; at most once.
    staff_notified_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    last_message_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX support_tickets_requester_idx ON public.support_tickets (requester_id, last_message_at DESC);
CREATE INDEX support_tickets_product_idx ON public.support_tickets (product_key, status, last_message_at DESC);

CREATE TRIGGER support_tickets_set_updated_at
    BEFORE UPDATE ON public.support_tickets
    FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

-- direction "outbound": from the support staff to the user; "inbound": the user's own.
CREATE TABLE public.support_ticket_messages (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    ticket_id uuid NOT NULL REFERENCES public.support_tickets (id) ON DELETE CASCADE,
    direction text NOT NULL CHECK (direction IN ('inbound', 'outbound')),
    sender_type text NOT NULL CHECK (sender_type IN ('user', 'admin')),
    sender_id uuid REFERENCES auth.users (id) ON DELETE SET NULL,
    sender_email text NOT NULL DEFAULT '',
    body text NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX support_ticket_messages_ticket_idx ON public.support_ticket_messages (ticket_id, created_at);

ALTER TABLE public.support_tickets ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.support_ticket_messages ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON public.support_tickets, public.support_ticket_messages FROM anon, authenticated;

CREATE SEQUENCE public.support_ticket_number_seq;
REVOKE ALL ON SEQUENCE public.support_ticket_number_seq FROM anon, authenticated;

------------------------------------------------------------------------------------------------
-- Helpers (not callable by clients)
------------------------------------------------------------------------------------------------
-- Lengths as the application counts them (UTF-16 code units), so both sides agree on the limits.
CREATE OR REPLACE FUNCTION public.support_text_length(p_text text) RETURNS integer
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT char_length(p_text) + char_length(regexp_replace(p_text, '[^\U00010000-\U0010FFFF]', '', 'g'))
$$;

-- The products whose tickets this backend takes, by key; nothing for any other key.
CREATE OR REPLACE FUNCTION public.support_product_name_ar(p_product_key text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT CASE p_product_key WHEN 'zelvora' THEN 'زيلفورا' END
$$;

CREATE OR REPLACE FUNCTION public.next_support_ticket_number() RETURNS text
    LANGUAGE sql VOLATILE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT 'ZLV-' || to_char(now() AT TIME ZONE 'UTC', 'YYYY') || '-'
           || lpad(nextval('public.support_ticket_number_seq')::text, 6, '0')
$$;

-- The caller, when signed in with an active account; refuses otherwise.
CREATE OR REPLACE FUNCTION public.require_active_support_user() RETURNS uuid
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'لم يتم العثور على المستخدم الحالي' USING ERRCODE = '42501';
    END IF;
    IF NOT public.is_active_user() THEN
        RAISE EXCEPTION 'الحساب غير متاح' USING ERRCODE = '42501';
    END IF;
    RETURN auth.uid();
END
$$;

REVOKE ALL ON FUNCTION public.support_text_length(text), public.support_product_name_ar(text),
    public.next_support_ticket_number(), public.require_active_support_user() FROM PUBLIC, anon, authenticated;

------------------------------------------------------------------------------------------------
-- The user's own tickets
------------------------------------------------------------------------------------------------
-- Texts are trimmed and checked against the application's own limits (subject 3 to 180, message 5
-- to 12,000 characters) before anything is written.
CREATE OR REPLACE FUNCTION public.create_my_support_ticket(
    p_product_key text,
    p_subject text,
    p_category text,
    p_message text,
    p_app_version text DEFAULT '',
    p_platform_info text DEFAULT ''
) RETURNS TABLE (
    id uuid,
    ticket_number text,
    product_key text,
    product_name_ar text,
    subject text,
    category text,
    status text,
    priority text,
    created_at timestamptz,
    last_message_at timestamptz
)
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    ws constant text := E' \t\n\r\f\v';
    v_caller uuid := public.require_active_support_user();
    v_product text := lower(btrim(coalesce(p_product_key, ''), ws));
    v_product_name text := public.support_product_name_ar(v_product);
    v_subject text := btrim(coalesce(p_subject, ''), ws);
    v_category text := btrim(coalesce(p_category, ''), ws);
    v_message text := btrim(coalesce(p_message, ''), ws);
    v_profile public.profiles;
    v_ticket public.support_tickets;
BEGIN
    IF v_product_name IS NULL THEN
        RAISE EXCEPTION 'المنتج غير معروف لدى مركز الدعم' USING ERRCODE = '22023';
    END IF;
    IF v_category NOT IN ('technical', 'account', 'content', 'suggestion', 'other') THEN
        RAISE EXCEPTION 'نوع الطلب غير معروف' USING ERRCODE = '22023';
    END IF;
    IF public.support_text_length(v_subject) NOT BETWEEN 3 AND 180 THEN
        RAISE EXCEPTION 'عنوان المشكلة يجب أن يكون من 3 إلى 180 حرفًا' USING ERRCODE = '22023';
    END IF;
    IF public.support_text_length(v_message) NOT BETWEEN 5 AND 12000 THEN
        RAISE EXCEPTION 'وصف المشكلة يجب أن يكون من 5 إلى 12000 حرف' USING ERRCODE = '22023';
    END IF;

    SELECT p.* INTO v_profile FROM public.profiles p WHERE p.id = v_caller;
    INSERT INTO public.support_tickets
        (ticket_number, product_key, product_name_ar, requester_id, requester_email, requester_name,
         subject, category, app_version, platform_info)
    VALUES (public.next_support_ticket_number(), v_product, v_product_name, v_caller,
            coalesce(v_profile.email, ''), coalesce(v_profile.full_name, ''), v_subject, v_category,
            left(btrim(coalesce(p_app_version, ''), ws), 200), left(btrim(coalesce(p_platform_info, ''), ws), 200))
    RETURNING * INTO v_ticket;

    INSERT INTO public.support_ticket_messages (ticket_id, direction, sender_type, sender_id, sender_email, body,
                                                created_at)
    VALUES (v_ticket.id, 'inbound', 'user', v_caller, v_ticket.requester_email, v_message, v_ticket.created_at);

    PERFORM public.create_admin_notification(
        'support_ticket_created', 'تذكرة دعم جديدة',
        v_ticket.ticket_number || ' • ' || v_ticket.subject,
        'support_ticket', v_ticket.id::text);

    RETURN QUERY SELECT v_ticket.id, v_ticket.ticket_number, v_ticket.product_key, v_ticket.product_name_ar,
                        v_ticket.subject, v_ticket.category, v_ticket.status, v_ticket.priority,
                        v_ticket.created_at, v_ticket.last_message_at;
END
$$;

-- Newest conversation first.
CREATE OR REPLACE FUNCTION public.list_my_support_tickets() RETURNS TABLE (
    id uuid,
    ticket_number text,
    product_key text,
    product_name_ar text,
    subject text,
    category text,
    status text,
    priority text,
    created_at timestamptz,
    last_message_at timestamptz
)
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'لم يتم العثور على المستخدم الحالي' USING ERRCODE = '42501';
    END IF;
    RETURN QUERY
        SELECT t.id, t.ticket_number, t.product_key, t.product_name_ar, t.subject, t.category, t.status,
               t.priority, t.created_at, t.last_message_at
          FROM public.support_tickets t
         WHERE t.requester_id = auth.uid()
         ORDER BY t.last_message_at DESC, t.created_at DESC, t.id;
END
$$;

-- Oldest first. Another user's ticket reads as missing.
CREATE OR REPLACE FUNCTION public.get_my_support_ticket_messages(p_ticket_id uuid) RETURNS TABLE (
    id uuid,
    direction text,
    sender_type text,
    sender_email text,
    body text,
    created_at timestamptz
)
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'لم يتم العثور على المستخدم الحالي' USING ERRCODE = '42501';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM public.support_tickets t WHERE t.id = p_ticket_id AND t.requester_id = auth.uid())
    THEN
        RAISE EXCEPTION 'التذكرة غير موجودة' USING ERRCODE = 'PT404';
    END IF;
    RETURN QUERY
        SELECT m.id, m.direction, m.sender_type, m.sender_email, m.body, m.created_at
          FROM public.support_ticket_messages m
         WHERE m.ticket_id = p_ticket_id
         ORDER BY m.created_at, m.id;
END
$$;

-- A reply to a ticket that waited for the user puts it back in the staff's queue.
CREATE OR REPLACE FUNCTION public.add_my_support_message(p_ticket_id uuid, p_message text) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    ws constant text := E' \t\n\r\f\v';
    v_caller uuid := public.require_active_support_user();
    v_message text := btrim(coalesce(p_message, ''), ws);
    v_ticket public.support_tickets;
BEGIN
    SELECT t.* INTO v_ticket FROM public.support_tickets t
     WHERE t.id = p_ticket_id AND t.requester_id = v_caller
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'التذكرة غير موجودة' USING ERRCODE = 'PT404';
    END IF;
    IF v_ticket.status = 'closed' THEN
        RAISE EXCEPTION 'لا يمكن الرد على تذكرة مغلقة' USING ERRCODE = 'P0001';
    END IF;
    IF public.support_text_length(v_message) NOT BETWEEN 1 AND 12000 THEN
        RAISE EXCEPTION 'الرد يجب أن يكون من 1 إلى 12000 حرف' USING ERRCODE = '22023';
    END IF;

    INSERT INTO public.support_ticket_messages (ticket_id, direction, sender_type, sender_id, sender_email, body)
    VALUES (v_ticket.id, 'inbound', 'user', v_caller, v_ticket.requester_email, v_message);
    UPDATE public.support_tickets t
       SET last_message_at = now(),
           status = CASE WHEN t.status = 'waiting_user' THEN 'open' ELSE t.status END
     WHERE t.id = v_ticket.id;
END
$$;

REVOKE ALL ON FUNCTION public.create_my_support_ticket(text, text, text, text, text, text),
    public.list_my_support_tickets(), public.get_my_support_ticket_messages(uuid),
    public.add_my_support_message(uuid, text) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.create_my_support_ticket(text, text, text, text, text, text),
    public.list_my_support_tickets(), public.get_my_support_ticket_messages(uuid),
    public.add_my_support_message(uuid, text) TO authenticated, service_role;
