-- Demo people for the admin panel in ./dev run: the demo administrator becomes a super
-- administrator (so the administrators section opens), and 60 demo teachers without passwords fill
-- more than two pages of the users section, one of them suspended, so paging, search, suspension
-- and granting rights can be tried.
-- Rerunnable: existing demo teachers are left as an administrator last set them.

SET LOCAL search_path = public, extensions, pg_catalog;

INSERT INTO public.app_admins (user_id, admin_role, note)
SELECT u.id, 'super_admin', 'المدير الأعلى التجريبي'
FROM auth.users u
WHERE u.email = lower(:'admin_email')
ON CONFLICT (user_id) DO UPDATE SET admin_role = 'super_admin';

CREATE TEMPORARY TABLE demo_teachers (n integer, email text, full_name text) ON COMMIT DROP;
INSERT INTO demo_teachers (n, email, full_name)
SELECT i,
       format('demo.teacher%s@example.com', lpad(i::text, 2, '0')),
       -- Two accounts without a name show the e-mail in their place.
       CASE WHEN i IN (17, 44) THEN ''
            ELSE (ARRAY['أحمد', 'فاطمة', 'محمد', 'مريم', 'خالد', 'نورة', 'عبدالله', 'سارة', 'يوسف', 'هدى',
                        'عمر', 'ريم', 'إبراهيم', 'لمى', 'سلمان'])[1 + (i - 1) % 15]
                 || ' '
                 || (ARRAY['العتيبي', 'الشهري', 'القحطاني', 'الغامدي'])[1 + (i - 1) / 15]
       END
FROM generate_series(1, 60) AS i;

-- Without a password nobody can sign in as them; each is a day older than the one before.
CREATE TEMPORARY TABLE new_demo_teachers (id uuid, email text, created_at timestamptz) ON COMMIT DROP;
WITH created AS (
    INSERT INTO auth.users (email, encrypted_password, raw_app_meta_data, raw_user_meta_data,
                            email_confirmed_at, created_at, updated_at)
    SELECT d.email, NULL, '{"provider": "email", "providers": ["email"]}'::jsonb,
           jsonb_build_object('full_name', d.full_name),
           now() - make_interval(days => d.n), now() - make_interval(days => d.n), now()
    FROM demo_teachers d
    ON CONFLICT (email) DO NOTHING
    RETURNING id, email, created_at
)
INSERT INTO new_demo_teachers SELECT id, email, created_at FROM created;

-- Their profiles came with the accounts (a trigger); they take the accounts' age.
UPDATE public.profiles p
   SET created_at = n.created_at,
       status = CASE WHEN n.email = 'demo.teacher07@example.com' THEN 'suspended' ELSE p.status END
  FROM new_demo_teachers n
 WHERE p.id = n.id;
