-- Demo content for ./dev run: a general-knowledge source with its own reviewed questions, so the
-- games offer a curated source beside the built-in ones. Its questions belong to no subject and no
-- unit. Owned by the demo administrator; rerunnable: nothing is added twice.

SET LOCAL search_path = public, extensions, pg_catalog;

INSERT INTO public.question_sources (code, name_ar, name_en, source_type, lock_units, sort_order)
VALUES ('general', 'ثقافة عامة', 'General knowledge', 'general', true, 100)
ON CONFLICT (code) DO NOTHING;

CREATE TEMPORARY TABLE demo_general_questions (n integer, type text, text text, correct text, options jsonb)
    ON COMMIT DROP;
INSERT INTO demo_general_questions (n, type, text, correct, options) VALUES
    (1, 'fill_blank', 'عاصمة المملكة العربية السعودية هي ____', 'الرياض', '[]'),
    (2, 'fill_blank', 'أطول نهر في العالم هو نهر ____', 'النيل', '[]'),
    (3, 'fill_blank', 'الحيوان الملقب بسفينة الصحراء هو ____', 'الجمل', '[]'),
    (4, 'fill_blank', 'أكبر محيطات العالم هو المحيط ____', 'الهادئ', '[]'),
    (5, 'fill_blank', 'عدد أيام الأسبوع ____', 'سبعة', '[]'),
    (6, 'fill_blank', 'الطائر الذي يرمز إلى السلام هو ____', 'الحمامة', '[]'),
    (7, 'fill_blank', 'أكبر قارات العالم مساحة هي قارة ____', 'آسيا', '[]'),
    (8, 'fill_blank', 'الفاكهة التي تشتهر بها واحات الأحساء هي ____', 'التمر', '[]'),
    (9, 'multiple_choice', 'كم عدد ألوان قوس المطر؟', 'سبعة',
     '[{"id": "A", "text": "خمسة", "is_correct": false}, {"id": "B", "text": "سبعة", "is_correct": true}, {"id": "C", "text": "تسعة", "is_correct": false}, {"id": "D", "text": "عشرة", "is_correct": false}]'),
    (10, 'multiple_choice', 'ما أسرع حيوان بري؟', 'الفهد',
     '[{"id": "A", "text": "الأسد", "is_correct": false}, {"id": "B", "text": "الحصان", "is_correct": false}, {"id": "C", "text": "الفهد", "is_correct": true}, {"id": "D", "text": "الغزال", "is_correct": false}]'),
    (11, 'multiple_choice', 'في أي قارة تقع مصر؟', 'إفريقيا',
     '[{"id": "A", "text": "آسيا", "is_correct": false}, {"id": "B", "text": "إفريقيا", "is_correct": true}, {"id": "C", "text": "أوروبا", "is_correct": false}, {"id": "D", "text": "أستراليا", "is_correct": false}]'),
    (12, 'multiple_choice', 'ما اللغة الأكثر انتشارًا في البرازيل؟', 'البرتغالية',
     '[{"id": "A", "text": "الإسبانية", "is_correct": false}, {"id": "B", "text": "البرتغالية", "is_correct": true}, {"id": "C", "text": "الفرنسية", "is_correct": false}, {"id": "D", "text": "الإنجليزية", "is_correct": false}]'),
    (13, 'fill_blank', 'الكوكب الذي نعيش عليه هو ____', 'الأرض', '[]'),
    (14, 'fill_blank', 'المعدن الذي يصنع منه معظم الأسلاك الكهربائية هو ____', 'النحاس', '[]'),
    (15, 'true_false', 'يقع جبل إيفرست في قارة آسيا', 'صح', '[]'),
    (16, 'true_false', 'البطريق طائر يستطيع الطيران', 'خطأ', '[]');

INSERT INTO public.questions (id, owner_id, source_type, is_public, stage, grade, period, subject, unit, text, type,
                              options, correct, author, is_active, moderation_status, source_review_status,
                              created_at, updated_at)
SELECT 'demo_general_' || lpad(q.n::text, 3, '0'), u.id, 'general', true, '', '', '', '', '', q.text, q.type,
       q.options, q.correct, 'مدير البرنامج', true, 'published', 'published',
       date_trunc('second', localtimestamp) - make_interval(mins => q.n),
       date_trunc('second', localtimestamp) - make_interval(mins => q.n)
FROM demo_general_questions q, auth.users u
WHERE u.email = lower(:'admin_email')
ON CONFLICT (id) DO NOTHING;
