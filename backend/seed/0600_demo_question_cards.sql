-- Demo content for ./dev run: one public question card of the demo teacher's subject, made by the demo
-- administrator from the unit 1 questions of the bank that 0200_demo_questions.sql seeds, so that the public tab
-- of the question cards has a card to show, open and print. The e-mails arrive as psql variables from ./dev.
-- Rerunnable: nothing is added twice.

SET LOCAL search_path = public, extensions, pg_catalog;

INSERT INTO public.question_cards (id, owner_id, stage, grade, period, subject, letter, card_type, target_value,
                                   units, is_public, title, created_at, updated_at)
SELECT 'demo_card_public_1', u.id, 'الابتدائية', 'الخامس', 'الفصل الأول', 'العلوم', '1', 'number', '1',
       '["1"]'::jsonb, true, 'بطاقة رقم 1 - الوحدة 1',
       date_trunc('second', localtimestamp) - interval '1 day',
       date_trunc('second', localtimestamp) - interval '1 day'
FROM auth.users u
WHERE u.email = lower(:'admin_email')
ON CONFLICT (id) DO NOTHING;

-- Its entries keep each question's subject and answer as they were, newest question first, as the program
-- makes them.
INSERT INTO public.question_card_entries (id, card_id, question_id, subject, answer, sort_order)
SELECT 'demo_card_public_1_entry_' || (n - 1), 'demo_card_public_1', q.id, q.subject, coalesce(q.correct, ''), n
FROM (SELECT q.*, row_number() OVER (ORDER BY q.created_at DESC, q.id) AS n
      FROM public.questions q
      WHERE q.id LIKE 'demo\_q\_%' AND q.unit = '1') q
WHERE q.n <= 12
  AND EXISTS (SELECT 1 FROM public.question_cards c WHERE c.id = 'demo_card_public_1')
ON CONFLICT (id) DO NOTHING;
