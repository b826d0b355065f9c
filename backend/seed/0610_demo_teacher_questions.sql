-- Demo content for ./dev run: the demo teacher's own questions of their active subject (0200_demo_questions.sql),
-- fifteen in each of units 1 and 2, private to the teacher, so that numbered and letter question cards can be
-- made from them at once. The e-mails arrive as psql variables from ./dev. Rerunnable: nothing is added twice.

SET LOCAL search_path = public, extensions, pg_catalog;

CREATE TEMPORARY TABLE demo_teacher_questions (n integer, unit text, type text, text text, correct text)
    ON COMMIT DROP;
INSERT INTO demo_teacher_questions (n, unit, type, text, correct) VALUES
    (1, '1', 'fill_blank', 'العضو الذي يضخ الدم في الجسم هو ____', 'القلب'),
    (2, '1', 'fill_blank', 'يمتص النبات الماء من التربة عن طريق ____', 'الجذور'),
    (3, '1', 'fill_blank', 'الحيوان الذي يتغذى على النباتات واللحوم يسمى ____', 'القارت'),
    (4, '1', 'fill_blank', 'تتنفس الأسماك بواسطة ____', 'الخياشيم'),
    (5, '1', 'fill_blank', 'يصنع النبات غذاءه في ____', 'الأوراق'),
    (6, '1', 'fill_blank', 'الغاز الذي نحتاجه للتنفس هو ____', 'الأكسجين'),
    (7, '1', 'fill_blank', 'صغير الضفدع يسمى ____', 'أبو ذنيبة'),
    (8, '1', 'fill_blank', 'يغطي جسم الطيور ____', 'الريش'),
    (9, '1', 'fill_blank', 'الحيوانات التي لها عمود فقري تسمى ____', 'الفقاريات'),
    (10, '1', 'fill_blank', 'الجزء من الزهرة الذي يتحول إلى ثمرة هو ____', 'المبيض'),
    (11, '1', 'fill_blank', 'تنقل حبوب اللقاح بين الأزهار حشرة ____', 'النحل'),
    (12, '1', 'fill_blank', 'العضو المسؤول عن التفكير في جسم الإنسان هو ____', 'الدماغ'),
    (13, '1', 'true_false', 'الحوت من الأسماك', 'خطأ'),
    (14, '1', 'true_false', 'تحتاج النباتات إلى ضوء الشمس لتصنع غذاءها', 'صح'),
    (15, '1', 'fill_blank', 'الحيوان الذي يقضي الشتاء نائمًا يقال إنه في ____', 'بيات شتوي'),
    (16, '2', 'fill_blank', 'تتحول المادة من الحالة السائلة إلى الحالة الغازية بعملية ____', 'التبخر'),
    (17, '2', 'fill_blank', 'تتحول المادة من الحالة الغازية إلى الحالة السائلة بعملية ____', 'التكثف'),
    (18, '2', 'fill_blank', 'تتحول المادة من الحالة السائلة إلى الحالة الصلبة بعملية ____', 'التجمد'),
    (19, '2', 'fill_blank', 'المادة التي ليس لها شكل ثابت ولا حجم ثابت هي ____', 'الغاز'),
    (20, '2', 'fill_blank', 'الأداة التي تقيس الكتلة هي ____', 'الميزان'),
    (21, '2', 'fill_blank', 'تقاس درجة الحرارة بوحدة ____', 'درجة سيليزية'),
    (22, '2', 'fill_blank', 'الفلز الذي تصنع منه الأسلاك الكهربائية هو ____', 'النحاس'),
    (23, '2', 'fill_blank', 'المادة التي لا تسمح بمرور الكهرباء تسمى مادة ____', 'عازلة'),
    (24, '2', 'fill_blank', 'يغلي الماء النقي عند درجة ____ سيليزية', '100'),
    (25, '2', 'fill_blank', 'يتجمد الماء النقي عند درجة ____ سيليزية', 'صفر'),
    (26, '2', 'fill_blank', 'خلط الملح بالماء يكوّن ____', 'محلولًا'),
    (27, '2', 'fill_blank', 'تنجذب المسامير الحديدية إلى ____', 'المغناطيس'),
    (28, '2', 'true_false', 'الخشب موصل جيد للكهرباء', 'خطأ'),
    (29, '2', 'true_false', 'يتمدد الماء عندما يتجمد', 'صح'),
    (30, '2', 'fill_blank', 'كمية المادة في الجسم تسمى ____', 'الكتلة');

-- Newest first follows the list's order, as in the bank.
INSERT INTO public.questions (id, owner_id, source_type, is_public, stage, grade, period, subject, unit, text, type,
                              options, correct, author, is_active, moderation_status, created_at, updated_at)
SELECT 'demo_tq_' || lpad(q.n::text, 3, '0'), u.id, 'my', false, s.stage, s.grade, s.period, s.subject, q.unit,
       q.text, q.type, '[]'::jsonb, q.correct, 'المستخدم', true, 'published',
       date_trunc('second', localtimestamp) - make_interval(mins => q.n),
       date_trunc('second', localtimestamp) - make_interval(mins => q.n)
FROM demo_teacher_questions q
JOIN auth.users u ON u.email = lower(:'teacher_email')
JOIN public.user_subjects s ON s.user_id = u.id AND s.is_active
ON CONFLICT (id) DO NOTHING;
