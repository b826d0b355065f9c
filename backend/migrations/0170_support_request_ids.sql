-- A support ticket or a reply is created once per request the client makes, however often that request
-- reaches the server: a connection that breaks after the server has answered may make the client's HTTP
-- stack, or the user, send it again. The client names each creation with a request id of its own
-- (a uuid it keeps until the creation is confirmed); a repeat with the same id returns what the first call
-- made and changes nothing. Calls without an id behave as before.

ALTER TABLE public.support_tickets ADD COLUMN client_request_id uuid;
CREATE UNIQUE INDEX support_tickets_client_request_idx
    ON public.support_tickets (requester_id, client_request_id) WHERE client_request_id IS NOT NULL;

ALTER TABLE public.support_ticket_messages ADD COLUMN client_request_id uuid;
CREATE UNIQUE INDEX support_ticket_messages_client_request_idx
    ON public.support_ticket_messages (sender_id, client_request_id) WHERE client_request_id IS NOT NULL;

DROP FUNCTION public.create_my_support_ticket(text, text, text, text, text, text);
DROP FUNCTION public.add_my_support_message(uuid, text);

CREATE FUNCTION public.create_my_support_ticket(
    p_product_key text,
    p_subject text,
    p_category text,
    p_message text,
    p_app_version text DEFAULT '',
    p_platform_info text DEFAULT '',
    p_request_id uuid DEFAULT NULL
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
    ws constant text := E' \t\n\r\f\x0B';
    max_recent constant integer := 5;
    recent_window constant interval := interval '10 minutes';
    v_caller uuid := public.require_active_support_user();
    v_product text := lower(btrim(coalesce(p_product_key, ''), ws));
    v_product_name text := public.support_product_name_ar(v_product);
    v_subject text := public.trim_blank_edges(public.support_one_line(coalesce(p_subject, '')));
    v_category text := btrim(coalesce(p_category, ''), ws);
    v_message text := public.trim_blank_edges(coalesce(p_message, ''));
    v_profile public.profiles;
    v_ticket public.support_tickets;
BEGIN
    -- One user's creations take turns: simultaneous ones can neither all count the same few tickets nor both
    -- miss the ticket of one request id.
    PERFORM pg_advisory_xact_lock(hashtextextended('create_my_support_ticket:' || v_caller::text, 0));

    -- A repeat is answered before any check: the first call's ticket exists whatever the limit says now.
    IF p_request_id IS NOT NULL THEN
        SELECT t.* INTO v_ticket FROM public.support_tickets t
         WHERE t.requester_id = v_caller AND t.client_request_id = p_request_id;
        IF FOUND THEN
            RETURN QUERY SELECT v_ticket.id, v_ticket.ticket_number, v_ticket.product_key, v_ticket.product_name_ar,
                                v_ticket.subject, v_ticket.category, v_ticket.status, v_ticket.priority,
                                v_ticket.created_at, v_ticket.last_message_at;
            RETURN;
        END IF;
    END IF;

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

    IF (SELECT count(*) FROM public.support_tickets t
         WHERE t.requester_id = v_caller AND t.created_at > now() - recent_window) >= max_recent THEN
        RAISE EXCEPTION 'وصلت إلى الحد المسموح: 5 طلبات دعم كل 10 دقائق. انتظر قليلًا ثم حاول مرة أخرى.'
            USING ERRCODE = 'PT429';
    END IF;

    SELECT p.* INTO v_profile FROM public.profiles p WHERE p.id = v_caller;
    INSERT INTO public.support_tickets
        (ticket_number, product_key, product_name_ar, requester_id, requester_email, requester_name,
         subject, category, app_version, platform_info, client_request_id)
    VALUES (public.next_support_ticket_number(), v_product, v_product_name, v_caller,
            coalesce(v_profile.email, ''), coalesce(v_profile.full_name, ''), v_subject, v_category,
            left(btrim(coalesce(p_app_version, ''), ws), 200), left(btrim(coalesce(p_platform_info, ''), ws), 200),
            p_request_id)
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

CREATE FUNCTION public.add_my_support_message(p_ticket_id uuid, p_message text, p_request_id uuid DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_caller uuid := public.require_active_support_user();
    v_message text := public.trim_blank_edges(coalesce(p_message, ''));
    v_ticket public.support_tickets;
BEGIN
    SELECT t.* INTO v_ticket FROM public.support_tickets t
     WHERE t.id = p_ticket_id AND t.requester_id = v_caller
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'التذكرة غير موجودة' USING ERRCODE = 'PT404';
    END IF;
    -- The ticket's row lock orders the user's replies to it, so a repeat always sees the first call's message.
    IF p_request_id IS NOT NULL AND EXISTS (
        SELECT 1 FROM public.support_ticket_messages m
         WHERE m.sender_id = v_caller AND m.client_request_id = p_request_id) THEN
        RETURN;
    END IF;
    IF v_ticket.status = 'closed' THEN
        RAISE EXCEPTION 'لا يمكن الرد على تذكرة مغلقة' USING ERRCODE = 'P0001';
    END IF;
    IF public.support_text_length(v_message) NOT BETWEEN 1 AND 12000 THEN
        RAISE EXCEPTION 'الرد يجب أن يكون من 1 إلى 12000 حرف' USING ERRCODE = '22023';
    END IF;

    INSERT INTO public.support_ticket_messages (ticket_id, direction, sender_type, sender_id, sender_email, body,
                                                client_request_id)
    VALUES (v_ticket.id, 'inbound', 'user', v_caller, v_ticket.requester_email, v_message, p_request_id);
    UPDATE public.support_tickets t
       SET last_message_at = now(),
           status = CASE WHEN t.status = 'waiting_user' THEN 'open' ELSE t.status END
     WHERE t.id = v_ticket.id;
END
$$;

REVOKE ALL ON FUNCTION public.create_my_support_ticket(text, text, text, text, text, text, uuid),
    public.add_my_support_message(uuid, text, uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.create_my_support_ticket(text, text, text, text, text, text, uuid),
    public.add_my_support_message(uuid, text, uuid) TO authenticated, service_role;
