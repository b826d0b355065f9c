-- Demo subject catalog for ./dev run: three stages, three grades each, both periods, four or five
-- subjects per grade, and one switched-off entry. Loaded before the demo teacher's subject, which
-- names one of these entries. Rerunnable: entries keep their ids and are not changed once there.
--
-- Ids are derived from the texts, so every run gives an entry the same id; the demo teacher's
-- subject keeps the id that 0200_demo_questions.sql names.

SET LOCAL search_path = public, extensions, pg_catalog;

CREATE TEMPORARY TABLE demo_catalog (stage text, grade text, period text, subject text, is_active boolean)
    ON COMMIT DROP;

INSERT INTO demo_catalog (stage, grade, period, subject, is_active)
SELECT g.stage, g.grade, p.period, s.subject, true
FROM (VALUES ('الابتدائية', 'الرابع'), ('الابتدائية', 'الخامس'), ('الابتدائية', 'السادس'),
             ('المتوسطة', 'الأول'), ('المتوسطة', 'الثاني'), ('المتوسطة', 'الثالث'),
             ('الثانوية', 'الأول'), ('الثانوية', 'الثاني'), ('الثانوية', 'الثالث')) AS g (stage, grade)
CROSS JOIN (VALUES ('الفصل الأول'), ('الفصل الثاني')) AS p (period)
JOIN (VALUES ('الابتدائية', 'العلوم'), ('الابتدائية', 'الرياضيات'), ('الابتدائية', 'لغتي'),
             ('الابتدائية', 'الدراسات الإسلامية'), ('الابتدائية', 'الدراسات الاجتماعية'),
             ('المتوسطة', 'العلوم'), ('المتوسطة', 'الرياضيات'), ('المتوسطة', 'لغتي الخالدة'),
             ('المتوسطة', 'اللغة الإنجليزية'), ('المتوسطة', 'الدراسات الاجتماعية'),
             ('الثانوية', 'الفيزياء'), ('الثانوية', 'الكيمياء'), ('الثانوية', 'الأحياء'),
             ('الثانوية', 'الرياضيات')) AS s (stage, subject)
    ON s.stage = g.stage;

-- Switched off: teachers do not see it, and no new choice may name it.
INSERT INTO demo_catalog VALUES ('الابتدائية', 'الخامس', 'الفصل الأول', 'المهارات الرقمية', false);

INSERT INTO public.subjects_catalog (id, stage, grade, period, subject, catalog_version, is_active)
SELECT CASE
           WHEN (c.stage, c.grade, c.period, c.subject) = ('الابتدائية', 'الخامس', 'الفصل الأول', 'العلوم')
               THEN '6f1c2a10-5e1d-4c2b-9a51-0d3e7c000001'::uuid
           ELSE md5('zelvora-demo-catalog/' || c.stage || '/' || c.grade || '/' || c.period || '/' || c.subject)::uuid
       END,
       c.stage, c.grade, c.period, c.subject, '1447', c.is_active
FROM demo_catalog c
ON CONFLICT (id) DO NOTHING;
