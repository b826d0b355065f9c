-- Accounts and rights: one profile per authentication user, the administrators' table, and the
-- helpers every row rule and procedure uses to decide who the caller is.
--
-- Administrator rights come from an app_admins row or from the role in the token's app metadata
-- (admin, super_admin, owner). User metadata is never consulted: any client can write it at sign-up.

-- Keeps updated_at current on tables whose clients do not send it.
CREATE OR REPLACE FUNCTION public.set_updated_at() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    NEW.updated_at := now();
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.set_updated_at() FROM PUBLIC, anon, authenticated;

-- Role text as the client compares it: surrounding whitespace dropped, lower case.
CREATE OR REPLACE FUNCTION public.normalized_role(p_role text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT lower(btrim(coalesce(p_role, ''), E' \t\n\r\f\v'))
$$;

------------------------------------------------------------------------------------------------
-- profiles
------------------------------------------------------------------------------------------------
-- New accounts start "active": sign-up tells the teacher they can sign in straight away.
-- status changes only through the administrators' status procedure, never by a table write.
CREATE TABLE public.profiles (
    id uuid PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE,
    email text NOT NULL DEFAULT '',
    full_name text NOT NULL DEFAULT '',
    status text NOT NULL DEFAULT 'active',
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX profiles_email_idx ON public.profiles (email);

CREATE TRIGGER profiles_set_updated_at
    BEFORE UPDATE ON public.profiles
    FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

ALTER TABLE public.profiles ENABLE ROW LEVEL SECURITY;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON public.profiles FROM anon, authenticated;

CREATE OR REPLACE FUNCTION public.handle_new_auth_user() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    INSERT INTO public.profiles (id, email, full_name, status)
    VALUES (NEW.id,
            coalesce(NEW.email, ''),
            btrim(coalesce(NEW.raw_user_meta_data ->> 'full_name', '')),
            'active')
    ON CONFLICT (id) DO NOTHING;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.handle_new_auth_user() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER on_auth_user_created
    AFTER INSERT ON auth.users
    FOR EACH ROW EXECUTE FUNCTION public.handle_new_auth_user();

CREATE OR REPLACE FUNCTION public.handle_auth_user_email_change() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    UPDATE public.profiles SET email = coalesce(NEW.email, '') WHERE id = NEW.id;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.handle_auth_user_email_change() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER on_auth_user_email_changed
    AFTER UPDATE OF email ON auth.users
    FOR EACH ROW
    WHEN (OLD.email IS DISTINCT FROM NEW.email)
    EXECUTE FUNCTION public.handle_auth_user_email_change();

-- Accounts that existed before this table (a hosted project with users already) get theirs now.
INSERT INTO public.profiles (id, email, full_name, status, created_at)
SELECT u.id, coalesce(u.email, ''), btrim(coalesce(u.raw_user_meta_data ->> 'full_name', '')), 'active', u.created_at
FROM auth.users u
ON CONFLICT (id) DO NOTHING;

------------------------------------------------------------------------------------------------
-- app_admins
------------------------------------------------------------------------------------------------
-- Written only by the super administrators' procedures; a signed-in user reads their own row.
-- A null or unknown admin_role still makes an administrator, just not a super administrator.
CREATE TABLE public.app_admins (
    user_id uuid PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE,
    admin_role text DEFAULT 'admin',
    note text NOT NULL DEFAULT '',
    granted_by uuid REFERENCES auth.users (id) ON DELETE SET NULL,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE TRIGGER app_admins_set_updated_at
    BEFORE UPDATE ON public.app_admins
    FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

ALTER TABLE public.app_admins ENABLE ROW LEVEL SECURITY;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON public.app_admins FROM anon, authenticated;

CREATE POLICY app_admins_select_own ON public.app_admins
    FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()));

------------------------------------------------------------------------------------------------
-- Rights helpers (definer: they read app_admins and profiles, which the caller may not see)
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.jwt_app_role() RETURNS text
    LANGUAGE sql STABLE
    SET search_path = ''
AS $$
    SELECT public.normalized_role(auth.jwt() -> 'app_metadata' ->> 'role')
$$;

CREATE OR REPLACE FUNCTION public.is_admin() RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT auth.uid() IS NOT NULL
       AND (EXISTS (SELECT 1 FROM public.app_admins a WHERE a.user_id = auth.uid())
            OR public.jwt_app_role() IN ('admin', 'super_admin', 'owner'))
$$;

CREATE OR REPLACE FUNCTION public.is_super_admin() RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT auth.uid() IS NOT NULL
       AND (EXISTS (SELECT 1 FROM public.app_admins a
                    WHERE a.user_id = auth.uid()
                      AND public.normalized_role(a.admin_role) = 'super_admin')
            OR public.jwt_app_role() IN ('super_admin', 'owner'))
$$;

-- Signed in with a profile whose status is exactly "active"; suspended accounts fail it.
CREATE OR REPLACE FUNCTION public.is_active_user() RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT EXISTS (SELECT 1 FROM public.profiles p WHERE p.id = auth.uid() AND p.status = 'active')
$$;

-- Row rules evaluate these as the caller, so the client roles keep EXECUTE; each answers only
-- about the caller.
REVOKE ALL ON FUNCTION public.normalized_role(text), public.jwt_app_role(), public.is_admin(),
    public.is_super_admin(), public.is_active_user() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.normalized_role(text), public.jwt_app_role(), public.is_admin(),
    public.is_super_admin(), public.is_active_user() TO anon, authenticated, service_role;

CREATE POLICY profiles_select_own ON public.profiles
    FOR SELECT TO authenticated
    USING (id = (SELECT auth.uid()));

CREATE POLICY profiles_select_admin ON public.profiles
    FOR SELECT TO authenticated
    USING ((SELECT public.is_admin()));
