-- The administrators' program settings: the support address that get_app_contact_settings gives
-- every user, with who saved it last and when. The saving administrator's e-mail and name are kept
-- as they were at the save, so the line still reads after the account changes or goes.

ALTER TABLE public.app_program_settings
    ADD COLUMN updated_by_email text NOT NULL DEFAULT '',
    ADD COLUMN updated_by_name text NOT NULL DEFAULT '';

-- No row until the first save.
CREATE OR REPLACE FUNCTION public.admin_get_program_settings_v3()
    RETURNS TABLE (
        support_email text,
        updated_at timestamptz,
        updated_by uuid,
        updated_by_email text,
        updated_by_name text
    )
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_admin();
    RETURN QUERY
        SELECT s.support_email, s.updated_at, s.updated_by, s.updated_by_email, s.updated_by_name
          FROM public.app_program_settings s
         WHERE s.id = 'global';
END
$$;

-- The address must read as one: text without spaces or at signs, one at sign, and a full stop
-- after it, as the section checks before it sends.
CREATE OR REPLACE FUNCTION public.admin_save_program_settings_v3(p_support_email text) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_email text := public.trim_blank_edges(coalesce(p_support_email, ''));
    v_profile public.profiles;
BEGIN
    PERFORM public.require_admin();
    IF v_email !~ '^[^[:space:]@]+@[^[:space:]@]+\.[^[:space:]@]+$' OR length(v_email) > 320 THEN
        RAISE EXCEPTION 'Invalid support e-mail address' USING ERRCODE = '22023';
    END IF;

    SELECT p.* INTO v_profile FROM public.profiles p WHERE p.id = auth.uid();
    INSERT INTO public.app_program_settings AS s
        (id, support_email, updated_at, updated_by, updated_by_email, updated_by_name)
    VALUES ('global', v_email, now(), auth.uid(), coalesce(v_profile.email, ''), coalesce(v_profile.full_name, ''))
    ON CONFLICT (id) DO UPDATE
        SET support_email = excluded.support_email,
            updated_at = excluded.updated_at,
            updated_by = excluded.updated_by,
            updated_by_email = excluded.updated_by_email,
            updated_by_name = excluded.updated_by_name;
END
$$;

REVOKE ALL ON FUNCTION public.admin_get_program_settings_v3(), public.admin_save_program_settings_v3(text)
    FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_get_program_settings_v3(), public.admin_save_program_settings_v3(text)
    TO authenticated;
