-- Demo content for ./dev run: the demo teacher's active subject and a bank of published questions
-- of that subject, owned by the demo administrator, so the question bank and the games have content.
-- The e-mails arrive as psql variables from ./dev. Rerunnable: nothing is added twice.
--
-- The subject's texts (stage "الابتدائية", grade "الخامس", period "الفصل الأول", subject "العلوم")
-- and its catalog id are those of the entry that 0150_subjects_catalog.sql seeds before this file: a
-- chosen subject must name an active catalog entry.

SET LOCAL search_path = public, extensions, pg_catalog;

CREATE TEMPORARY TABLE demo_subject (catalog_id uuid, stage text, grade text, period text, subject text)
    ON COMMIT DROP;
INSERT INTO demo_subject VALUES
    ('6f1c2a10-5e1d-4c2b-9a51-0d3e7c000001', 'الابتدائية', 'الخامس', 'الفصل الأول', 'العلوم');

-- The teacher's active subject, unless they have chosen one already.
INSERT INTO public.user_subjects (user_id, subject_catalog_id, stage, grade, period, subject, is_active)
SELECT u.id, d.catalog_id, d.stage, d.grade, d.period, d.subject, true
FROM auth.users u, demo_subject d
WHERE u.email = lower(:'teacher_email')
  AND NOT EXISTS (SELECT 1 FROM public.user_subjects s WHERE s.user_id = u.id AND s.is_active);

CREATE TEMPORARY TABLE demo_questions (n integer, unit text, type text, text text, correct text, options jsonb)
    ON COMMIT DROP;
INSERT INTO demo_questions (n, unit, type, text, correct, options) VALUES
    (1, '1', 'multiple_choice', 'ما العضو المسؤول عن ضخ الدم في جسم الإنسان؟', 'القلب',
     '[{"id": "A", "text": "القلب", "is_correct": true}, {"id": "B", "text": "الرئة", "is_correct": false}, {"id": "C", "text": "المعدة", "is_correct": false}, {"id": "D", "text": "الكبد", "is_correct": false}]'),
    (2, '1', 'multiple_choice', 'ما الجزء من النبات الذي يمتص الماء من التربة؟', 'الجذر',
     '[{"id": "A", "text": "الجذر", "is_correct": true}, {"id": "B", "text": "الساق", "is_correct": false}, {"id": "C", "text": "الورقة", "is_correct": false}, {"id": "D", "text": "الزهرة", "is_correct": false}]'),
    (3, '1', 'multiple_choice', 'أي الحيوانات التالية من الثدييات؟', 'الحوت',
     '[{"id": "A", "text": "الحوت", "is_correct": true}, {"id": "B", "text": "القرش", "is_correct": false}, {"id": "C", "text": "الضفدع", "is_correct": false}, {"id": "D", "text": "الثعبان", "is_correct": false}]'),
    (4, '1', 'multiple_choice', 'ما الغاز الذي تطلقه النباتات في أثناء البناء الضوئي؟', 'الأكسجين',
     '[{"id": "A", "text": "النيتروجين", "is_correct": false}, {"id": "B", "text": "الأكسجين", "is_correct": true}, {"id": "C", "text": "الهيليوم", "is_correct": false}, {"id": "D", "text": "الهيدروجين", "is_correct": false}]'),
    (5, '1', 'multiple_choice', 'ما الجهاز المسؤول عن هضم الطعام؟', 'الجهاز الهضمي',
     '[{"id": "A", "text": "الجهاز التنفسي", "is_correct": false}, {"id": "B", "text": "الجهاز العصبي", "is_correct": false}, {"id": "C", "text": "الجهاز الهضمي", "is_correct": true}, {"id": "D", "text": "الجهاز الدوري", "is_correct": false}]'),
    (6, '1', 'fill_blank', 'تسمى عملية صنع النبات لغذائه ____', 'البناء الضوئي',
     '[]'),
    (7, '1', 'fill_blank', 'الحيوان الذي يتغذى على النباتات فقط يسمى حيوانًا ____', 'عاشبًا',
     '[]'),
    (8, '1', 'true_false', 'الخفاش من الطيور', 'خطأ',
     '[]'),
    (9, '1', 'true_false', 'تتنفس الأسماك بالخياشيم', 'صح',
     '[]'),
    (10, '2', 'multiple_choice', 'ما حالة الماء في درجة حرارة الغرفة؟', 'سائلة',
     '[{"id": "A", "text": "صلبة", "is_correct": false}, {"id": "B", "text": "سائلة", "is_correct": true}, {"id": "C", "text": "غازية", "is_correct": false}, {"id": "D", "text": "بلازما", "is_correct": false}]'),
    (11, '2', 'multiple_choice', 'ما اسم تحول الماء من الحالة السائلة إلى الحالة الغازية؟', 'التبخر',
     '[{"id": "A", "text": "التكثف", "is_correct": false}, {"id": "B", "text": "التجمد", "is_correct": false}, {"id": "C", "text": "التبخر", "is_correct": true}, {"id": "D", "text": "الانصهار", "is_correct": false}]'),
    (12, '2', 'multiple_choice', 'أي المواد التالية موصل جيد للكهرباء؟', 'النحاس',
     '[{"id": "A", "text": "الخشب", "is_correct": false}, {"id": "B", "text": "النحاس", "is_correct": true}, {"id": "C", "text": "البلاستيك", "is_correct": false}, {"id": "D", "text": "المطاط", "is_correct": false}]'),
    (13, '2', 'multiple_choice', 'ما الأداة التي تقيس درجة الحرارة؟', 'مقياس الحرارة',
     '[{"id": "A", "text": "المسطرة", "is_correct": false}, {"id": "B", "text": "المخبار", "is_correct": false}, {"id": "C", "text": "الميزان", "is_correct": false}, {"id": "D", "text": "مقياس الحرارة", "is_correct": true}]'),
    (14, '2', 'fill_blank', 'تتحول المادة من الحالة الصلبة إلى الحالة السائلة بعملية ____', 'الانصهار',
     '[]'),
    (15, '2', 'fill_blank', 'وحدة قياس الكتلة في النظام الدولي هي ____', 'الكيلوجرام',
     '[]'),
    (16, '2', 'true_false', 'يتمدد الحديد عند تسخينه', 'صح',
     '[]'),
    (17, '2', 'true_false', 'الهواء ليس له كتلة', 'خطأ',
     '[]'),
    (18, '3', 'multiple_choice', 'ما أقرب كوكب إلى الشمس؟', 'عطارد',
     '[{"id": "A", "text": "الزهرة", "is_correct": false}, {"id": "B", "text": "عطارد", "is_correct": true}, {"id": "C", "text": "الأرض", "is_correct": false}, {"id": "D", "text": "المريخ", "is_correct": false}]'),
    (19, '3', 'multiple_choice', 'ما الكوكب المعروف بالكوكب الأحمر؟', 'المريخ',
     '[{"id": "A", "text": "زحل", "is_correct": false}, {"id": "B", "text": "المشتري", "is_correct": false}, {"id": "C", "text": "المريخ", "is_correct": true}, {"id": "D", "text": "نبتون", "is_correct": false}]'),
    (20, '3', 'multiple_choice', 'كم يومًا تقريبًا تستغرق الأرض لتدور حول الشمس؟', '365',
     '[{"id": "A", "text": "30", "is_correct": false}, {"id": "B", "text": "365", "is_correct": true}, {"id": "C", "text": "24", "is_correct": false}, {"id": "D", "text": "100", "is_correct": false}]'),
    (21, '3', 'multiple_choice', 'ما سبب تعاقب الليل والنهار؟', 'دوران الأرض حول نفسها',
     '[{"id": "A", "text": "دوران الأرض حول نفسها", "is_correct": true}, {"id": "B", "text": "دوران القمر حول الأرض", "is_correct": false}, {"id": "C", "text": "دوران الأرض حول الشمس", "is_correct": false}, {"id": "D", "text": "حركة النجوم", "is_correct": false}]'),
    (22, '3', 'multiple_choice', 'ما الطبقة الخارجية الصلبة من الأرض؟', 'القشرة',
     '[{"id": "A", "text": "الوشاح", "is_correct": false}, {"id": "B", "text": "القشرة", "is_correct": true}, {"id": "C", "text": "اللب الخارجي", "is_correct": false}, {"id": "D", "text": "اللب الداخلي", "is_correct": false}]'),
    (23, '3', 'fill_blank', 'أكبر كواكب المجموعة الشمسية هو ____', 'المشتري',
     '[]'),
    (24, '3', 'fill_blank', 'القمر تابع طبيعي لكوكب ____', 'الأرض',
     '[]'),
    (25, '3', 'true_false', 'الشمس نجم', 'صح',
     '[]'),
    (26, '3', 'true_false', 'يضيء القمر بذاته', 'خطأ',
     '[]'),
    (27, '4', 'multiple_choice', 'ما مصدر الطاقة الرئيس على الأرض؟', 'الشمس',
     '[{"id": "A", "text": "القمر", "is_correct": false}, {"id": "B", "text": "الرياح", "is_correct": false}, {"id": "C", "text": "الشمس", "is_correct": true}, {"id": "D", "text": "البراكين", "is_correct": false}]'),
    (28, '4', 'multiple_choice', 'ما القوة التي تجذب الأجسام نحو الأرض؟', 'الجاذبية',
     '[{"id": "A", "text": "الاحتكاك", "is_correct": false}, {"id": "B", "text": "الجاذبية", "is_correct": true}, {"id": "C", "text": "المغناطيسية", "is_correct": false}, {"id": "D", "text": "الطفو", "is_correct": false}]'),
    (29, '4', 'multiple_choice', 'أي مما يلي مصدر للطاقة المتجددة؟', 'الرياح',
     '[{"id": "A", "text": "الفحم", "is_correct": false}, {"id": "B", "text": "النفط", "is_correct": false}, {"id": "C", "text": "الغاز الطبيعي", "is_correct": false}, {"id": "D", "text": "الرياح", "is_correct": true}]'),
    (30, '4', 'multiple_choice', 'ما الذي يحتاج إليه الصوت لكي ينتقل؟', 'وسط مادي',
     '[{"id": "A", "text": "وسط مادي", "is_correct": true}, {"id": "B", "text": "الفراغ", "is_correct": false}, {"id": "C", "text": "الضوء", "is_correct": false}, {"id": "D", "text": "المغناطيس", "is_correct": false}]'),
    (31, '4', 'multiple_choice', 'ما وحدة قياس القوة؟', 'النيوتن',
     '[{"id": "A", "text": "المتر", "is_correct": false}, {"id": "B", "text": "النيوتن", "is_correct": true}, {"id": "C", "text": "الجرام", "is_correct": false}, {"id": "D", "text": "الثانية", "is_correct": false}]'),
    (32, '4', 'fill_blank', 'القوة التي تعيق حركة جسم على سطح تسمى ____', 'الاحتكاك',
     '[]'),
    (33, '4', 'fill_blank', 'تسمى الطاقة المختزنة في الطعام طاقة ____', 'كيميائية',
     '[]'),
    (34, '4', 'true_false', 'ينتقل الضوء أسرع من الصوت', 'صح',
     '[]'),
    (35, '4', 'true_false', 'يجذب المغناطيس الخشب', 'خطأ',
     '[]'),
    (36, '4', 'fill_blank', 'يتكون الضوء الأبيض من ألوان ____', 'الطيف',
     '[]');

-- Newest first in the bank follows the list's order.
INSERT INTO public.questions (id, owner_id, source_type, is_public, stage, grade, period, subject, unit, text, type,
                              options, correct, author, is_active, moderation_status, created_at, updated_at)
SELECT 'demo_q_' || lpad(q.n::text, 3, '0'), u.id, 'my', true, d.stage, d.grade, d.period, d.subject, q.unit,
       q.text, q.type, q.options, q.correct, 'المستخدم', true, 'published',
       date_trunc('second', localtimestamp) - make_interval(mins => q.n),
       date_trunc('second', localtimestamp) - make_interval(mins => q.n)
FROM demo_questions q, demo_subject d, auth.users u
WHERE u.email = lower(:'admin_email')
ON CONFLICT (id) DO NOTHING;
