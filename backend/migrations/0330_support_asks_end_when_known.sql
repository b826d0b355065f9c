-- The support staff hear of every new ticket once, whichever of the requester's sessions finds it: the one that
-- created it, one that read it back after every answer was lost, or any later read of "my tickets", also after a
-- sign-out or days later. A session claims the telling of an untold ticket here before it calls the
-- support-ticket-created function, so that two sessions never both call it; a call that fails gives the claim back,
-- and a claim whose session never came back lapses, so a later read tells the staff. A ticket the staff have
-- already answered, moved or closed is known to them and is not told.
--
-- The reads that show what a request id made carry that id (a ticket, a reply, a staff reply), so that the client
-- ends the ids whose outcome a read shows; a staff reply carries an id of its own beside the press's, so that the
-- status and priority of every press are set while the reply is added once.

ALTER TABLE public.support_tickets ADD COLUMN staff_notice_claimed_at timestamptz;

-- A claim is held this long by a session that has not said how its call went.
CREATE FUNCTION public.support_staff_notice_lease() RETURNS interval
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT interval '2 minutes'
$$;

-- Whether the staff are still to be told of the ticket, and no session is telling them now.
CREATE FUNCTION public.support_staff_notice_due(p_ticket public.support_tickets) RETURNS boolean
    LANGUAGE sql STABLE
    SET search_path = ''
AS $$
    SELECT p_ticket.staff_notified_at IS NULL
       AND p_ticket.status = 'open'
       AND (p_ticket.staff_notice_claimed_at IS NULL
            OR p_ticket.staff_notice_claimed_at < now() - public.support_staff_notice_lease())
       AND NOT EXISTS (SELECT 1 FROM public.support_ticket_messages m
                        WHERE m.ticket_id = p_ticket.id AND m.direction = 'outbound')
$$;

REVOKE ALL ON FUNCTION public.support_staff_notice_lease(), public.support_staff_notice_due(public.support_tickets)
    FROM PUBLIC, anon, authenticated;

-- true: this session tells the staff of the caller's ticket (it calls support-ticket-created now); false: the staff
-- were told, are being told by another session, or know the ticket already.
CREATE FUNCTION public.claim_my_support_ticket_staff_notice(p_ticket_number text) RETURNS boolean
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_caller uuid := auth.uid();
    v_ticket public.support_tickets;
BEGIN
    IF v_caller IS NULL THEN
        RAISE EXCEPTION 'يجب تسجيل الدخول أولًا' USING ERRCODE = '42501';
    END IF;
    SELECT t.* INTO v_ticket FROM public.support_tickets t
     WHERE t.ticket_number = btrim(coalesce(p_ticket_number, '')) AND t.requester_id = v_caller
       FOR UPDATE;
    IF NOT FOUND OR NOT public.support_staff_notice_due(v_ticket) THEN
        RETURN false;
    END IF;
    UPDATE public.support_tickets t SET staff_notice_claimed_at = now() WHERE t.id = v_ticket.id;
    RETURN true;
END
$$;

-- The call that was to tell the staff failed: the next session or read that finds the ticket tells them.
CREATE FUNCTION public.release_my_support_ticket_staff_notice(p_ticket_number text) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'يجب تسجيل الدخول أولًا' USING ERRCODE = '42501';
    END IF;
    UPDATE public.support_tickets t SET staff_notice_claimed_at = NULL
     WHERE t.ticket_number = btrim(coalesce(p_ticket_number, '')) AND t.requester_id = auth.uid()
       AND t.staff_notified_at IS NULL AND t.staff_notice_claimed_at IS NOT NULL;
END
$$;

REVOKE ALL ON FUNCTION public.claim_my_support_ticket_staff_notice(text),
    public.release_my_support_ticket_staff_notice(text) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.claim_my_support_ticket_staff_notice(text),
    public.release_my_support_ticket_staff_notice(text) TO authenticated;

-- As before, but a ticket is new for ten minutes from its creation or from the latest claim of a session that
-- found it untold: a ticket whose every answer was lost is mailed when a later session finds it.
CREATE OR REPLACE FUNCTION public.claim_support_ticket_created_mail(p_ticket_number text, p_requester_id uuid)
    RETURNS TABLE (
        outcome text,
        ticket_id uuid,
        ticket_number text,
        product_name_ar text,
        subject text,
        category text,
        requester_email text,
        requester_name text,
        support_email text
    )
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_ticket public.support_tickets;
    v_support_email text;
BEGIN
    SELECT t.* INTO v_ticket FROM public.support_tickets t
     WHERE t.ticket_number = p_ticket_number AND t.requester_id = p_requester_id
       FOR UPDATE;
    IF NOT FOUND OR p_requester_id IS NULL THEN
        RETURN QUERY SELECT 'not_found'::text, NULL::uuid, NULL::text, NULL::text, NULL::text, NULL::text,
                            NULL::text, NULL::text, NULL::text;
        RETURN;
    END IF;
    IF v_ticket.staff_notified_at IS NOT NULL THEN
        RETURN QUERY SELECT 'already_notified'::text, v_ticket.id, v_ticket.ticket_number, NULL::text, NULL::text,
                            NULL::text, NULL::text, NULL::text, NULL::text;
        RETURN;
    END IF;
    IF greatest(v_ticket.created_at, coalesce(v_ticket.staff_notice_claimed_at, v_ticket.created_at))
       < now() - interval '10 minutes' THEN
        RETURN QUERY SELECT 'expired'::text, v_ticket.id, v_ticket.ticket_number, NULL::text, NULL::text,
                            NULL::text, NULL::text, NULL::text, NULL::text;
        RETURN;
    END IF;

    UPDATE public.support_tickets t SET staff_notified_at = now() WHERE t.id = v_ticket.id;
    SELECT nullif(btrim(s.support_email), '') INTO v_support_email
      FROM public.app_program_settings s WHERE s.id = 'global';
    RETURN QUERY SELECT 'claimed'::text, v_ticket.id, v_ticket.ticket_number, v_ticket.product_name_ar,
                        v_ticket.subject, v_ticket.category, v_ticket.requester_email, v_ticket.requester_name,
                        v_support_email;
END
$$;

-- Whether the caller's ticket creation with this request id reached the server: its number and its status now (a
-- ticket closed since is no longer the one the same ask stands for), or nothing.
CREATE FUNCTION public.find_my_support_ticket_of_request(p_request_id uuid) RETURNS jsonb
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
    RETURN (SELECT jsonb_build_object('ticket_number', t.ticket_number, 'status', t.status)
              FROM public.support_tickets t
             WHERE t.requester_id = v_caller AND t.client_request_id = p_request_id);
END
$$;

REVOKE ALL ON FUNCTION public.find_my_support_ticket_of_request(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.find_my_support_ticket_of_request(uuid) TO authenticated;

-- The user's tickets, as before, with the request id each was made under and whether the staff are still to be
-- told of it.
DROP FUNCTION public.list_my_support_tickets();
CREATE FUNCTION public.list_my_support_tickets() RETURNS TABLE (
    id uuid,
    ticket_number text,
    product_key text,
    product_name_ar text,
    subject text,
    category text,
    status text,
    priority text,
    created_at timestamptz,
    last_message_at timestamptz,
    client_request_id uuid,
    staff_notice_due boolean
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
               t.priority, t.created_at, t.last_message_at, t.client_request_id, public.support_staff_notice_due(t)
          FROM public.support_tickets t
         WHERE t.requester_id = auth.uid()
         ORDER BY t.last_message_at DESC, t.created_at DESC, t.id;
END
$$;

-- A conversation, as before, with the request id of each of the user's own replies.
DROP FUNCTION public.get_my_support_ticket_messages(uuid);
CREATE FUNCTION public.get_my_support_ticket_messages(p_ticket_id uuid) RETURNS TABLE (
    id uuid,
    direction text,
    sender_type text,
    sender_email text,
    body text,
    created_at timestamptz,
    client_request_id uuid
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
        SELECT m.id, m.direction, m.sender_type,
               CASE WHEN m.sender_type = 'user' THEN m.sender_email ELSE '' END,
               m.body, m.created_at,
               CASE WHEN m.sender_id = auth.uid() THEN m.client_request_id END
          FROM public.support_ticket_messages m
         WHERE m.ticket_id = p_ticket_id
         ORDER BY m.created_at, m.id;
END
$$;

REVOKE ALL ON FUNCTION public.list_my_support_tickets(), public.get_my_support_ticket_messages(uuid)
    FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.list_my_support_tickets(), public.get_my_support_ticket_messages(uuid)
    TO authenticated, service_role;

-- The desk's conversation, as before, with the request id of each of the caller's own replies.
DROP FUNCTION public.admin_get_support_ticket_messages(uuid);
CREATE FUNCTION public.admin_get_support_ticket_messages(p_ticket_id uuid) RETURNS TABLE (
    id uuid,
    direction text,
    sender_type text,
    sender_email text,
    body text,
    created_at timestamptz,
    client_request_id uuid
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
        SELECT m.id, m.direction, m.sender_type, m.sender_email, m.body, m.created_at,
               CASE WHEN m.sender_id = auth.uid() THEN m.client_request_id END
          FROM public.support_ticket_messages m
         WHERE m.ticket_id = p_ticket_id
         ORDER BY m.created_at, m.id;
END
$$;

REVOKE ALL ON FUNCTION public.admin_get_support_ticket_messages(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_get_support_ticket_messages(uuid) TO authenticated;

-- A press of the desk's save: p_request_id is this press's own (its repeats after a lost answer are carried out
-- once), so the status and priority asked are set on every press; the reply carries an id of its own, kept while
-- its outcome is unknown, so a reply sent again after an answer that never came is found, not added twice.
CREATE FUNCTION public.admin_update_support_ticket(
    p_ticket_id uuid, p_status text, p_priority text, p_message text, p_request_id uuid, p_reply_request_id uuid)
    RETURNS void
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
    IF public.claim_client_write_request(p_request_id, 'admin_update_support_ticket') IS NOT NULL THEN
        RETURN;
    END IF;
    IF v_status NOT IN ('open', 'in_progress', 'waiting_user', 'resolved', 'closed') THEN
        RAISE EXCEPTION 'Unknown ticket status "%"', p_status USING ERRCODE = '22023';
    END IF;
    IF v_priority NOT IN ('low', 'normal', 'high', 'urgent') THEN
        RAISE EXCEPTION 'Unknown ticket priority "%"', p_priority USING ERRCODE = '22023';
    END IF;
    IF public.support_text_length(v_message) > 12000 THEN
        RAISE EXCEPTION 'A reply holds at most 12000 characters' USING ERRCODE = '22023';
    END IF;
    -- The ticket's row lock orders the replies to it, so a repeat of a reply always sees the first one.
    PERFORM 1 FROM public.support_tickets t WHERE t.id = p_ticket_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No ticket with this id' USING ERRCODE = 'PT404';
    END IF;
    IF v_message <> '' AND p_reply_request_id IS NOT NULL AND EXISTS (
        SELECT 1 FROM public.support_ticket_messages m
         WHERE m.sender_id = auth.uid() AND m.client_request_id = p_reply_request_id) THEN
        v_message := '';
    END IF;

    IF v_message <> '' THEN
        SELECT coalesce(p.email, '') INTO v_admin_email FROM public.profiles p WHERE p.id = auth.uid();
        INSERT INTO public.support_ticket_messages (ticket_id, direction, sender_type, sender_id, sender_email, body,
                                                    client_request_id)
        VALUES (p_ticket_id, 'outbound', 'admin', auth.uid(), coalesce(v_admin_email, ''), v_message,
                p_reply_request_id);
    END IF;
    UPDATE public.support_tickets t
       SET status = v_status,
           priority = v_priority,
           last_message_at = CASE WHEN v_message <> '' THEN now() ELSE t.last_message_at END
     WHERE t.id = p_ticket_id
       AND (t.status <> v_status OR t.priority <> v_priority OR v_message <> '');
END
$$;

REVOKE ALL ON FUNCTION public.admin_update_support_ticket(uuid, text, text, text, uuid, uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_update_support_ticket(uuid, text, text, text, uuid, uuid) TO authenticated;

-- A session's claim to tell the staff is no operation of an administrator's.
CREATE OR REPLACE FUNCTION public.audit_bookkeeping_columns() RETURNS text[]
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT ARRAY['created_at', 'created_by', 'updated_at', 'updated_by', 'updated_by_email', 'updated_by_name',
                 'deleted_by', 'staff_notified_at', 'requester_notified_at', 'staff_notice_claimed_at']
$$;
REVOKE ALL ON FUNCTION public.audit_bookkeeping_columns() FROM PUBLIC, anon, authenticated;
