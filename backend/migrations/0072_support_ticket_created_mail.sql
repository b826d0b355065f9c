-- What the support-ticket-created function may mail, and when. The application calls the function
-- with nothing but a ticket number, so the function (holding the service key) asks here on behalf
-- of the verified caller: only the requester of that ticket, only within ten minutes of its
-- creation, and only once per ticket. A claimed ticket is marked, so a repeat finds it mailed.
--
-- outcome: "claimed" (the mail may go, with the fields below), "not_found" (no such ticket of this
-- requester: another user's number reads the same), "expired" or "already_notified".
-- support_email is the program settings' address, null when none is set.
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
    IF v_ticket.created_at < now() - interval '10 minutes' THEN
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

REVOKE ALL ON FUNCTION public.claim_support_ticket_created_mail(text, uuid) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.claim_support_ticket_created_mail(text, uuid) TO service_role;
