-- The administrators' people procedures: the dashboard's counters, the account list and account
-- status, and the super administrators' management of administrator rights.
--
-- Every procedure checks the caller's rights itself (is_admin(), is_super_admin() for super_admin_*)
-- and raises 42501 otherwise: the panel only hides what a user may not use. Status and rights change
-- only here, each as a plain row change of profiles or app_admins made with the caller's claims in
-- place, so a trigger on those tables sees who did it.
--
-- An account's administrator role is its app_admins row or the role in its app metadata; the
-- metadata cannot be changed from here, so a change it would override is refused rather than
-- reported as done.

-- The account list pages newest first.
CREATE INDEX IF NOT EXISTS profiles_created_idx ON public.profiles (created_at DESC, id);

------------------------------------------------------------------------------------------------
-- Helpers
------------------------------------------------------------------------------------------------
-- The role an account's rights come to, as the lists show it: a super role from the app metadata
-- outranks the table row, the row outranks a plain metadata admin; '' without rights. A row with
-- no role is a plain administrator.
CREATE OR REPLACE FUNCTION public.account_admin_role(p_has_row boolean, p_row_role text, p_app_meta jsonb)
    RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT CASE
        WHEN public.normalized_role(p_app_meta ->> 'role') IN ('super_admin', 'owner')
            THEN public.normalized_role(p_app_meta ->> 'role')
        WHEN p_has_row THEN coalesce(nullif(public.normalized_role(p_row_role), ''), 'admin')
        WHEN public.normalized_role(p_app_meta ->> 'role') = 'admin' THEN 'admin'
        ELSE ''
    END
$$;

-- The app-metadata role when it grants administrator rights; '' otherwise.
CREATE OR REPLACE FUNCTION public.app_meta_admin_role(p_app_meta jsonb) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT CASE WHEN public.normalized_role(p_app_meta ->> 'role') IN ('admin', 'super_admin', 'owner')
                THEN public.normalized_role(p_app_meta ->> 'role') ELSE '' END
$$;

-- Search text as a LIKE pattern that matches it anywhere, its own %, _ and \ taken literally.
CREATE OR REPLACE FUNCTION public.like_contains_pattern(p_text text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT '%' || replace(replace(replace(coalesce(p_text, ''), '\', '\\'), '%', '\%'), '_', '\_') || '%'
$$;

REVOKE ALL ON FUNCTION public.account_admin_role(boolean, text, jsonb), public.app_meta_admin_role(jsonb),
    public.like_contains_pattern(text) FROM PUBLIC, anon, authenticated;

-- Rights of the caller, raised as the REST service reports a refused right.
CREATE OR REPLACE FUNCTION public.require_admin() RETURNS void
    LANGUAGE plpgsql STABLE
    SET search_path = ''
AS $$
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION public.require_super_admin() RETURNS void
    LANGUAGE plpgsql STABLE
    SET search_path = ''
AS $$
BEGIN
    IF NOT public.is_super_admin() THEN
        RAISE EXCEPTION 'Super administrator rights required' USING ERRCODE = '42501';
    END IF;
END
$$;

REVOKE ALL ON FUNCTION public.require_admin(), public.require_super_admin() FROM PUBLIC, anon, authenticated;

-- Status and rights writes wait for each other: each checks rights after this lock, so two super
-- administrators demoting each other at once cannot both succeed, and an account cannot be
-- suspended while it is being made an administrator.
CREATE OR REPLACE FUNCTION public.lock_admin_rights() RETURNS void
    LANGUAGE sql
    SET search_path = ''
AS $$
    LOCK TABLE public.app_admins IN SHARE ROW EXCLUSIVE MODE;
$$;
REVOKE ALL ON FUNCTION public.lock_admin_rights() FROM PUBLIC, anon, authenticated;

------------------------------------------------------------------------------------------------
-- Dashboard
------------------------------------------------------------------------------------------------
-- Open reports still need follow-up or review; published questions are the active, published
-- curated rows, whose source_type names a source with a curated bank (not the built-in personal,
-- favourites and bank sources, nor an aggregate one).
CREATE OR REPLACE FUNCTION public.admin_get_dashboard_metrics()
    RETURNS TABLE (
        users_total bigint,
        users_active bigint,
        users_suspended bigint,
        open_reports bigint,
        question_sources_total bigint,
        question_sources_enabled bigint,
        subjects_active bigint,
        published_questions bigint,
        active_moderators bigint
    )
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_admin();
    RETURN QUERY
    SELECT
        (SELECT count(*) FROM public.profiles),
        (SELECT count(*) FROM public.profiles p WHERE p.status = 'active'),
        (SELECT count(*) FROM public.profiles p WHERE p.status = 'suspended'),
        (SELECT count(*) FROM public.question_reports r
         WHERE r.status IN ('reported', 'awaiting_review', 'needs_changes')),
        (SELECT count(*) FROM public.question_sources),
        (SELECT count(*) FROM public.question_sources s WHERE s.enabled),
        (SELECT count(*) FROM public.subjects_catalog c WHERE c.is_active),
        (SELECT count(*) FROM public.questions q
         WHERE q.is_active
           AND q.moderation_status = 'published'
           AND q.source_review_status = 'published'
           AND EXISTS (SELECT 1 FROM public.question_sources s
                       WHERE s.code = q.source_type
                         AND s.code NOT IN ('my', 'my_fav', 'bank')
                         AND s.source_type NOT IN ('personal', 'favorites', 'bank', 'aggregate'))),
        (SELECT count(*) FROM public.question_moderators m WHERE m.enabled);
END
$$;

------------------------------------------------------------------------------------------------
-- Accounts
------------------------------------------------------------------------------------------------
-- One page of accounts, newest first. total_count is every match before the limit, on every row,
-- so a client capped below its page size still learns how many pages there are. An offset past the
-- end gives the last page: an empty answer could not tell the caller where the end now is.
CREATE OR REPLACE FUNCTION public.admin_list_users(
    p_search text DEFAULT '',
    p_status text DEFAULT '',
    p_limit integer DEFAULT 25,
    p_offset integer DEFAULT 0)
    RETURNS TABLE (
        id uuid,
        email text,
        full_name text,
        status text,
        created_at timestamptz,
        admin_role text,
        total_count bigint
    )
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_search text := btrim(coalesce(p_search, ''));
    v_pattern text := public.like_contains_pattern(btrim(coalesce(p_search, '')));
    v_status text := lower(btrim(coalesce(p_status, '')));
    v_limit integer := least(greatest(coalesce(p_limit, 25), 1), 100);
    v_offset integer := greatest(coalesce(p_offset, 0), 0);
    v_total bigint;
BEGIN
    PERFORM public.require_admin();
    IF v_status NOT IN ('', 'active', 'suspended') THEN
        RAISE EXCEPTION 'Unknown account status filter: %', p_status
            USING ERRCODE = '22023', HINT = 'Use "", "active" or "suspended".';
    END IF;

    SELECT count(*) INTO v_total
    FROM public.profiles p
    WHERE (v_status = '' OR p.status = v_status)
      AND (v_search = '' OR p.full_name ILIKE v_pattern OR p.email ILIKE v_pattern);
    IF v_total > 0 AND v_offset >= v_total THEN
        v_offset := ((v_total - 1) / v_limit) * v_limit;
    END IF;

    RETURN QUERY
    SELECT p.id, p.email, p.full_name, p.status, p.created_at,
           public.account_admin_role(a.user_id IS NOT NULL, a.admin_role, u.raw_app_meta_data), v_total
    FROM (SELECT p.id, p.email, p.full_name, p.status, p.created_at
          FROM public.profiles p
          WHERE (v_status = '' OR p.status = v_status)
            AND (v_search = '' OR p.full_name ILIKE v_pattern OR p.email ILIKE v_pattern)
          ORDER BY p.created_at DESC, p.id
          LIMIT v_limit OFFSET v_offset) p
    LEFT JOIN public.app_admins a ON a.user_id = p.id
    LEFT JOIN auth.users u ON u.id = p.id
    ORDER BY p.created_at DESC, p.id;
END
$$;

-- Suspends or reactivates an ordinary account. Administrators' accounts (by table or app metadata)
-- and the caller's own are refused: the panel offers no button for them, and a request made
-- without the panel gets no further.
CREATE OR REPLACE FUNCTION public.admin_set_user_status(p_user_id uuid, p_status text) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_status text := lower(btrim(coalesce(p_status, '')));
    v_target record;
BEGIN
    PERFORM public.require_admin();
    PERFORM public.lock_admin_rights();
    PERFORM public.require_admin();

    IF v_status NOT IN ('active', 'suspended') THEN
        RAISE EXCEPTION 'An account status is "active" or "suspended", not "%"', p_status USING ERRCODE = '22023';
    END IF;
    IF p_user_id IS NULL THEN
        RAISE EXCEPTION 'An account id is required' USING ERRCODE = '22023';
    END IF;
    IF p_user_id = auth.uid() THEN
        RAISE EXCEPTION 'Your own account''s status cannot be changed' USING ERRCODE = '42501';
    END IF;

    SELECT p.id, p.status, a.user_id IS NOT NULL AS has_row, u.raw_app_meta_data AS app_meta
      INTO v_target
      FROM public.profiles p
      LEFT JOIN public.app_admins a ON a.user_id = p.id
      LEFT JOIN auth.users u ON u.id = p.id
     WHERE p.id = p_user_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No account with this id' USING ERRCODE = 'PT404';
    END IF;
    IF v_target.has_row OR public.app_meta_admin_role(v_target.app_meta) <> '' THEN
        RAISE EXCEPTION 'An administrator''s account status cannot be changed' USING ERRCODE = '42501';
    END IF;

    UPDATE public.profiles p SET status = v_status
     WHERE p.id = p_user_id AND p.status IS DISTINCT FROM v_status;
END
$$;

------------------------------------------------------------------------------------------------
-- Administrators (super administrators only)
------------------------------------------------------------------------------------------------
-- Every account with administrator rights: the table's rows and the accounts that app metadata
-- alone makes administrators. Owners and super administrators first, then by name.
CREATE OR REPLACE FUNCTION public.super_admin_list_admins()
    RETURNS TABLE (
        user_id uuid,
        email text,
        full_name text,
        admin_role text,
        note text
    )
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_super_admin();
    RETURN QUERY
    WITH rights AS (
        SELECT u.id,
               public.account_admin_role(a.user_id IS NOT NULL, a.admin_role, u.raw_app_meta_data) AS admin_role,
               coalesce(a.note, '') AS note
        FROM auth.users u
        LEFT JOIN public.app_admins a ON a.user_id = u.id
        WHERE a.user_id IS NOT NULL OR public.app_meta_admin_role(u.raw_app_meta_data) <> ''
    )
    SELECT r.id, coalesce(p.email, u.email, ''), coalesce(p.full_name, ''), r.admin_role, r.note
    FROM rights r
    JOIN auth.users u ON u.id = r.id
    LEFT JOIN public.profiles p ON p.id = r.id
    ORDER BY CASE r.admin_role WHEN 'owner' THEN 0 WHEN 'super_admin' THEN 1 ELSE 2 END,
             lower(coalesce(nullif(p.full_name, ''), p.email, u.email)), r.id;
END
$$;

-- Active accounts without administrator rights, as one JSON array: a row cap on the answer cannot
-- cut the list short.
CREATE OR REPLACE FUNCTION public.super_admin_list_admin_candidates() RETURNS jsonb
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_super_admin();
    RETURN (
        SELECT coalesce(jsonb_agg(jsonb_build_object('id', c.id, 'email', c.email, 'full_name', c.full_name)
                                  ORDER BY lower(coalesce(nullif(c.full_name, ''), c.email)), c.id), '[]'::jsonb)
        FROM (
            SELECT p.id, p.email, p.full_name
            FROM public.profiles p
            JOIN auth.users u ON u.id = p.id
            WHERE p.status = 'active'
              AND public.app_meta_admin_role(u.raw_app_meta_data) = ''
              AND NOT EXISTS (SELECT 1 FROM public.app_admins a WHERE a.user_id = p.id)
        ) c
    );
END
$$;

-- Grants rights to an active account, or changes an administrator's role and note. Refused for the
-- caller's own account and where the account's app metadata would keep it a super administrator.
CREATE OR REPLACE FUNCTION public.super_admin_set_admin_role(p_user_id uuid, p_role text, p_note text DEFAULT '')
    RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_role text := lower(btrim(coalesce(p_role, '')));
    v_target record;
BEGIN
    PERFORM public.require_super_admin();
    PERFORM public.lock_admin_rights();
    -- Another super administrator may have taken the caller's rights while this call waited.
    PERFORM public.require_super_admin();

    IF v_role NOT IN ('admin', 'super_admin') THEN
        RAISE EXCEPTION 'An administrator role is "admin" or "super_admin", not "%"', p_role USING ERRCODE = '22023';
    END IF;
    IF p_user_id IS NULL THEN
        RAISE EXCEPTION 'An account id is required' USING ERRCODE = '22023';
    END IF;
    IF p_user_id = auth.uid() THEN
        RAISE EXCEPTION 'Your own administrator rights cannot be changed' USING ERRCODE = '42501';
    END IF;

    SELECT p.status, u.raw_app_meta_data AS app_meta
      INTO v_target
      FROM public.profiles p
      JOIN auth.users u ON u.id = p.id
     WHERE p.id = p_user_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No account with this id' USING ERRCODE = 'PT404';
    END IF;
    IF v_target.status IS DISTINCT FROM 'active' THEN
        RAISE EXCEPTION 'Only an active account can hold administrator rights' USING ERRCODE = 'PT409';
    END IF;
    IF v_role = 'admin' AND public.app_meta_admin_role(v_target.app_meta) IN ('super_admin', 'owner') THEN
        RAISE EXCEPTION 'The account''s app metadata makes it a super administrator; the role cannot be lowered here'
            USING ERRCODE = 'PT409';
    END IF;

    INSERT INTO public.app_admins AS a (user_id, admin_role, note, granted_by)
    VALUES (p_user_id, v_role, btrim(coalesce(p_note, '')), auth.uid())
    ON CONFLICT (user_id) DO UPDATE
        SET admin_role = EXCLUDED.admin_role, note = EXCLUDED.note
        WHERE a.admin_role IS DISTINCT FROM EXCLUDED.admin_role OR a.note IS DISTINCT FROM EXCLUDED.note;
END
$$;

-- Takes an administrator's rights away; the account stays. Refused for the caller's own account
-- and for rights that the app metadata grants (they would survive the removal).
CREATE OR REPLACE FUNCTION public.super_admin_remove_admin(p_user_id uuid) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_app_meta jsonb;
BEGIN
    PERFORM public.require_super_admin();
    PERFORM public.lock_admin_rights();
    PERFORM public.require_super_admin();

    IF p_user_id IS NULL THEN
        RAISE EXCEPTION 'An account id is required' USING ERRCODE = '22023';
    END IF;
    IF p_user_id = auth.uid() THEN
        RAISE EXCEPTION 'Your own administrator rights cannot be removed' USING ERRCODE = '42501';
    END IF;

    SELECT u.raw_app_meta_data INTO v_app_meta FROM auth.users u WHERE u.id = p_user_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No account with this id' USING ERRCODE = 'PT404';
    END IF;
    IF public.app_meta_admin_role(v_app_meta) <> '' THEN
        RAISE EXCEPTION 'The account''s app metadata grants its administrator rights; they cannot be removed here'
            USING ERRCODE = 'PT409';
    END IF;

    DELETE FROM public.app_admins a WHERE a.user_id = p_user_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The account has no administrator rights' USING ERRCODE = 'PT404';
    END IF;
END
$$;

REVOKE ALL ON FUNCTION public.admin_get_dashboard_metrics(), public.admin_list_users(text, text, integer, integer),
    public.admin_set_user_status(uuid, text), public.super_admin_list_admins(),
    public.super_admin_list_admin_candidates(), public.super_admin_set_admin_role(uuid, text, text),
    public.super_admin_remove_admin(uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_get_dashboard_metrics(), public.admin_list_users(text, text, integer, integer),
    public.admin_set_user_status(uuid, text), public.super_admin_list_admins(),
    public.super_admin_list_admin_candidates(), public.super_admin_set_admin_role(uuid, text, text),
    public.super_admin_remove_admin(uuid) TO authenticated;
