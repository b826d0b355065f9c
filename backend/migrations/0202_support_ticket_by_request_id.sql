-- Whether a ticket creation whose every answer was lost reached the server after all: the caller's ticket made
-- with this request id, as its number, or nothing. The client asks before it offers to send the ticket again.
CREATE FUNCTION public.find_my_support_ticket_by_request(p_request_id uuid) RETURNS text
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
    RETURN (SELECT t.ticket_number FROM public.support_tickets t
             WHERE t.requester_id = v_caller AND t.client_request_id = p_request_id);
END
$$;

REVOKE ALL ON FUNCTION public.find_my_support_ticket_by_request(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.find_my_support_ticket_by_request(uuid) TO authenticated, service_role;
