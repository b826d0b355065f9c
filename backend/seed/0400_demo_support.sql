-- Demo support ticket for ./dev run: one ticket of the demo teacher, opened the way the application
-- opens tickets, and a reply from the support staff waiting for the teacher.
-- The e-mails arrive as psql variables from ./dev. Rerunnable: a teacher with a ticket gets none.

SET LOCAL search_path = public, extensions, pg_catalog;

CREATE TEMPORARY TABLE demo_people (teacher_id uuid, admin_id uuid, admin_email text) ON COMMIT DROP;
INSERT INTO demo_people
SELECT t.id, a.id, a.email
FROM auth.users t, auth.users a
WHERE t.email = lower(:'teacher_email') AND a.email = lower(:'admin_email')
  AND NOT EXISTS (SELECT 1 FROM public.support_tickets s WHERE s.requester_id = t.id);

-- As the teacher, so the number, the first message and the administrators' notification come out as
-- they do for a real ticket; then the staff's reply, as the support desk writes it.
DO $$
DECLARE
    v_people demo_people;
    v_ticket_id uuid;
BEGIN
    SELECT * INTO v_people FROM demo_people;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    PERFORM set_config('request.jwt.claims',
                       jsonb_build_object('sub', v_people.teacher_id, 'role', 'authenticated')::text, true);
    SELECT c.id INTO v_ticket_id
    FROM public.create_my_support_ticket(
        'zelvora', 'لا تظهر أسئلة الوحدة الثانية في لعبة خلية التحدي', 'content',
        'اخترت الوحدة الثانية في إعداد اللعبة، لكن القائمة تظهر فارغة مع أن لدي أسئلة فيها.',
        '1.0.0+61 • Batch 61 • Release Candidate', 'Windows Desktop') c;
    PERFORM set_config('request.jwt.claims', '', true);

    -- The staff were told when it was opened; their reply waits for the teacher.
    UPDATE public.support_tickets t
       SET staff_notified_at = t.created_at, status = 'waiting_user', last_message_at = now()
     WHERE t.id = v_ticket_id;
    INSERT INTO public.support_ticket_messages (ticket_id, direction, sender_type, sender_id, sender_email, body)
    VALUES (v_ticket_id, 'outbound', 'admin', v_people.admin_id, v_people.admin_email,
            'شكرًا لتواصلك. تأكد من أن أسئلة الوحدة الثانية منشورة ونشطة في بنك أسئلتك، ثم افتح إعداد اللعبة من جديد. '
            'أخبرنا إن بقيت القائمة فارغة.');
END
$$;
