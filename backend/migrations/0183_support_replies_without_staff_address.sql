-- A teacher reads the support desk's replies as the desk's, not as one staff member's: the address
-- stored with a reply stays for the administrators' own view and never reaches the requester.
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
        SELECT m.id, m.direction, m.sender_type,
               CASE WHEN m.sender_type = 'user' THEN m.sender_email ELSE '' END,
               m.body, m.created_at
          FROM public.support_ticket_messages m
         WHERE m.ticket_id = p_ticket_id
         ORDER BY m.created_at, m.id;
END
$$;
