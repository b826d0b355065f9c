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
-- they do for a real ticket.
SELECT set_config('request.jwt.claims',
                  jsonb_build_object('sub', teacher_id, 'role', 'authenticated')::text, true)
FROM demo_people;

CREATE TEMPORARY TABLE demo_ticket ON COMMIT DROP AS
SELECT c.id
FROM demo_people,
     LATERAL public.create_my_support_ticket(
         'zelvora', 'لا تظهر أسئلة الوحدة الثانية في لعبة خلية التحدي', 'content',
         'اخترت الوحدة الثانية في إعداد اللعبة، لكن القائمة تظهر فارغة مع أن لدي أسئلة فيها.',
         '1.0.0+61 • Batch 61 • Release Candidate', 'Windows Desktop') c;

SELECT set_config('request.jwt.claims', '', true);

-- The staff were told when it was opened; their reply waits for the teacher.
UPDATE public.support_tickets t
   SET staff_notified_at = t.created_at,
       status = 'waiting_user',
       last_message_at = now()
  FROM demo_ticket d
 WHERE t.id = d.id;

INSERT INTO public.support_ticket_messages (ticket_id, direction, sender_type, sender_id, sender_email, body)
SELECT d.id, 'outbound', 'admin', p.admin_id, p.admin_email,
       'شكرًا لتواصلك. تأكد من أن أسئلة الوحدة الثانية منشورة ونشطة في بنك أسئلتك، ثم افتح إعداد اللعبة من جديد. '
       'أخبرنا إن بقيت القائمة فارغة.'
FROM demo_ticket d, demo_people p;
