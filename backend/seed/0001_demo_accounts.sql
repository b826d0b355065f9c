-- Demo accounts for ./dev run: one teacher and one administrator.
-- The e-mails and passwords arrive as psql variables from ./dev (.local/demo-accounts.txt); none is kept here.
-- Rerunnable: existing accounts keep their ids and get the current password back.

SET LOCAL search_path = public, extensions, pg_catalog;

CREATE TEMPORARY TABLE demo_accounts (email text, password text, app_meta jsonb) ON COMMIT DROP;
INSERT INTO demo_accounts (email, password, app_meta) VALUES
    (lower(:'teacher_email'), :'teacher_password', '{"provider": "email", "providers": ["email"]}'),
    (lower(:'admin_email'), :'admin_password', '{"provider": "email", "providers": ["email"], "role": "admin"}');

INSERT INTO auth.users (email, encrypted_password, raw_app_meta_data, raw_user_meta_data,
                        email_confirmed_at, created_at, updated_at)
SELECT d.email, crypt(d.password, gen_salt('bf')), d.app_meta, '{}'::jsonb, now(), now(), now()
FROM demo_accounts d
ON CONFLICT (email) DO NOTHING;

-- A regenerated demo-accounts file wins over the password stored earlier.
UPDATE auth.users u
SET encrypted_password = crypt(d.password, gen_salt('bf')),
    raw_app_meta_data = u.raw_app_meta_data || d.app_meta,
    email_confirmed_at = coalesce(u.email_confirmed_at, now()),
    updated_at = now()
FROM demo_accounts d
WHERE u.email = d.email
  AND (u.encrypted_password IS NULL OR u.encrypted_password <> crypt(d.password, u.encrypted_password)
       OR NOT u.raw_app_meta_data @> d.app_meta);

-- The administrators table arrives with a later migration.
DO $$
BEGIN
    IF to_regclass('public.app_admins') IS NOT NULL THEN
        INSERT INTO public.app_admins (user_id, admin_role)
        SELECT u.id, 'admin'
        FROM auth.users u
        JOIN demo_accounts d ON d.email = u.email
        WHERE d.app_meta ->> 'role' = 'admin'
          AND NOT EXISTS (SELECT 1 FROM public.app_admins a WHERE a.user_id = u.id);
    END IF;
END
$$;
