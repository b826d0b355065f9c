-- The administrators' support desk: the ticket list of one product, a ticket's conversation, and
-- the update of status and priority with an optional reply. A reply is an "outbound" message from
-- sender "admin", which the requester reads among their own ticket's messages.
--
-- The zvr-support-ticket-reply function mails the requester about a reply. It is called with the
-- ticket and the reply's text, so the function (holding the service key) asks here on behalf of the
-- verified caller: only an administrator, only for the ticket's latest staff message and only when
-- the text is that message's, once per message.

ALTER TABLE public.support_ticket_messages ADD COLUMN requester_notified_at timestamptz;

-- Latest activity first, at most 100 a page.
CREATE OR REPLACE FUNCTION public.admin_list_support_tickets(
    p_status text DEFAULT '',
    p_product_key text DEFAULT 'zelvora',
    p_search text DEFAULT '',
    p_limit integer DEFAULT 100,
    p_offset integer DEFAULT 0
) RETURNS TABLE (
    id uuid,
    ticket_number text,
    product_key text,
    product_name_ar text,
    requester_email text,
    requester_name text,
    subject text,
    category text,
    status text,
    priority text,
    source text,
    app_version text,
    created_at timestamptz,
    last_message_at timestamptz
)
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_status text := lower(btrim(coalesce(p_status, '')));
    v_product text := lower(btrim(coalesce(p_product_key, '')));
    v_search text := public.trim_blank_edges(coalesce(p_search, ''));
    v_pattern text := public.like_contains_pattern(public.trim_blank_edges(coalesce(p_search, '')));
BEGIN
    PERFORM public.require_admin();
    IF v_status <> '' AND v_status NOT IN ('open', 'in_progress', 'waiting_user', 'resolved', 'closed') THEN
        RAISE EXCEPTION 'Unknown ticket status "%"', p_status USING ERRCODE = '22023';
    END IF;
    RETURN QUERY
        SELECT t.id, t.ticket_number, t.product_key, t.product_name_ar, t.requester_email, t.requester_name,
               t.subject, t.category, t.status, t.priority, t.source, t.app_version, t.created_at,
               t.last_message_at
          FROM public.support_tickets t
         WHERE (v_product = '' OR t.product_key = v_product)
           AND (v_status = '' OR t.status = v_status)
           AND (v_search = '' OR t.ticket_number ILIKE v_pattern OR t.requester_email ILIKE v_pattern
                OR t.subject ILIKE v_pattern OR t.requester_name ILIKE v_pattern)
         ORDER BY t.last_message_at DESC, t.created_at DESC, t.id
         LIMIT least(greatest(coalesce(p_limit, 100), 0), 100)
        OFFSET greatest(coalesce(p_offset, 0), 0);
END
$$;

-- Oldest first.
CREATE OR REPLACE FUNCTION public.admin_get_support_ticket_messages(p_ticket_id uuid) RETURNS TABLE (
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
    PERFORM public.require_admin();
    IF NOT EXISTS (SELECT 1 FROM public.support_tickets t WHERE t.id = p_ticket_id) THEN
        RAISE EXCEPTION 'No ticket with this id' USING ERRCODE = 'PT404';
    END IF;
    RETURN QUERY
        SELECT m.id, m.direction, m.sender_type, m.sender_email, m.body, m.created_at
          FROM public.support_ticket_messages m
         WHERE m.ticket_id = p_ticket_id
         ORDER BY m.created_at, m.id;
END
$$;

-- Sets status and priority (only to values of their sets) and adds the reply, when there is one,
-- up to 12,000 characters. A row left as it was is not written.
CREATE OR REPLACE FUNCTION public.admin_update_support_ticket(
    p_ticket_id uuid,
    p_status text,
    p_priority text,
    p_message text DEFAULT NULL
) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_status text := lower(btrim(coalesce(p_status, '')));
    v_priority text := lower(btrim(coalesce(p_priority, '')));
    v_message text := public.trim_blank_edges(coalesce(p_message, ''));
    v_admin_email text;
BEGIN
    PERFORM public.require_admin();
    IF v_status NOT IN ('open', 'in_progress', 'waiting_user', 'resolved', 'closed') THEN
        RAISE EXCEPTION 'Unknown ticket status "%"', p_status USING ERRCODE = '22023';
    END IF;
    IF v_priority NOT IN ('low', 'normal', 'high', 'urgent') THEN
        RAISE EXCEPTION 'Unknown ticket priority "%"', p_priority USING ERRCODE = '22023';
    END IF;
    IF public.support_text_length(v_message) > 12000 THEN
        RAISE EXCEPTION 'A reply holds at most 12000 characters' USING ERRCODE = '22023';
    END IF;
    PERFORM 1 FROM public.support_tickets t WHERE t.id = p_ticket_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No ticket with this id' USING ERRCODE = 'PT404';
    END IF;

    IF v_message <> '' THEN
        SELECT coalesce(p.email, '') INTO v_admin_email FROM public.profiles p WHERE p.id = auth.uid();
        INSERT INTO public.support_ticket_messages (ticket_id, direction, sender_type, sender_id, sender_email, body)
        VALUES (p_ticket_id, 'outbound', 'admin', auth.uid(), coalesce(v_admin_email, ''), v_message);
    END IF;
    UPDATE public.support_tickets t
       SET status = v_status,
           priority = v_priority,
           last_message_at = CASE WHEN v_message <> '' THEN now() ELSE t.last_message_at END
     WHERE t.id = p_ticket_id
       AND (t.status <> v_status OR t.priority <> v_priority OR v_message <> '');
END
$$;

REVOKE ALL ON FUNCTION public.admin_list_support_tickets(text, text, text, integer, integer),
    public.admin_get_support_ticket_messages(uuid), public.admin_update_support_ticket(uuid, text, text, text)
    FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_list_support_tickets(text, text, text, integer, integer),
    public.admin_get_support_ticket_messages(uuid), public.admin_update_support_ticket(uuid, text, text, text)
    TO authenticated;

-- outcome: "claimed" (the mail may go, with the fields below), "not_admin", "not_found" (no such
-- ticket), "not_latest" (the text is not the ticket's latest staff message) or "already_notified".
CREATE OR REPLACE FUNCTION public.claim_support_ticket_reply_mail(p_ticket_id uuid, p_message text, p_admin_id uuid)
    RETURNS TABLE (
        outcome text,
        ticket_number text,
        subject text,
        requester_email text,
        requester_name text,
        body text
    )
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_ticket public.support_tickets;
    v_reply public.support_ticket_messages;
BEGIN
    IF p_admin_id IS NULL
       OR NOT (EXISTS (SELECT 1 FROM public.app_admins a WHERE a.user_id = p_admin_id)
               OR EXISTS (SELECT 1 FROM auth.users u
                          WHERE u.id = p_admin_id AND public.app_meta_admin_role(u.raw_app_meta_data) <> '')) THEN
        RETURN QUERY SELECT 'not_admin'::text, NULL::text, NULL::text, NULL::text, NULL::text, NULL::text;
        RETURN;
    END IF;
    SELECT t.* INTO v_ticket FROM public.support_tickets t WHERE t.id = p_ticket_id;
    IF NOT FOUND THEN
        RETURN QUERY SELECT 'not_found'::text, NULL::text, NULL::text, NULL::text, NULL::text, NULL::text;
        RETURN;
    END IF;
    SELECT m.* INTO v_reply FROM public.support_ticket_messages m
     WHERE m.ticket_id = v_ticket.id AND m.sender_type = 'admin'
     ORDER BY m.created_at DESC, m.id DESC
     LIMIT 1
       FOR UPDATE;
    IF NOT FOUND OR v_reply.body <> public.trim_blank_edges(coalesce(p_message, '')) THEN
        RETURN QUERY SELECT 'not_latest'::text, v_ticket.ticket_number, NULL::text, NULL::text, NULL::text, NULL::text;
        RETURN;
    END IF;
    IF v_reply.requester_notified_at IS NOT NULL THEN
        RETURN QUERY SELECT 'already_notified'::text, v_ticket.ticket_number, NULL::text, NULL::text, NULL::text,
                            NULL::text;
        RETURN;
    END IF;

    UPDATE public.support_ticket_messages m SET requester_notified_at = now() WHERE m.id = v_reply.id;
    RETURN QUERY SELECT 'claimed'::text, v_ticket.ticket_number, v_ticket.subject, v_ticket.requester_email,
                        v_ticket.requester_name, v_reply.body;
END
$$;

REVOKE ALL ON FUNCTION public.claim_support_ticket_reply_mail(uuid, text, uuid) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.claim_support_ticket_reply_mail(uuid, text, uuid) TO service_role;
