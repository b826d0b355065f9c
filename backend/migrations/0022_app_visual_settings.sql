-- The administrators' visual settings: one row, "global", read by everybody (the sign-in screen
-- uses it before anyone is signed in) and written only by admin_save_visual_settings.
-- Also the public storage bucket for the occasions' login background images.
CREATE TABLE public.app_visual_settings (
    id text PRIMARY KEY CHECK (id = 'global'),
    default_theme_id text NOT NULL DEFAULT 'purple',
    default_theme_color text NOT NULL DEFAULT '#5B3FD6',
    occasion_enabled boolean NOT NULL DEFAULT false,
    occasion_theme_id text NOT NULL DEFAULT 'purple',
    occasion_theme_color text NOT NULL DEFAULT '#5B3FD6',
    login_background_enabled boolean NOT NULL DEFAULT false,
    occasion_name text NOT NULL DEFAULT '',
    login_background_path text,
    starts_at timestamptz,
    ends_at timestamptz,
    overlay_opacity double precision NOT NULL DEFAULT 0.58 CHECK (overlay_opacity BETWEEN 0.2 AND 0.82),
    login_background_fit text NOT NULL DEFAULT 'fill' CHECK (login_background_fit IN ('fill', 'cover', 'contain')),
    updated_at timestamptz NOT NULL DEFAULT now(),
    updated_by uuid REFERENCES auth.users (id) ON DELETE SET NULL
);

INSERT INTO public.app_visual_settings (id) VALUES ('global') ON CONFLICT (id) DO NOTHING;

ALTER TABLE public.app_visual_settings ENABLE ROW LEVEL SECURITY;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON public.app_visual_settings FROM anon, authenticated;

CREATE POLICY app_visual_settings_select_all ON public.app_visual_settings
    FOR SELECT TO anon, authenticated
    USING (true);

-- Saves the whole "global" row. Theme keys are stored trimmed and in lower case (a blank default
-- key means purple, a blank occasion key the default key); the opacity is kept within 0.2 to 0.82;
-- the background counts as enabled only with a path.
CREATE OR REPLACE FUNCTION public.admin_save_visual_settings(
    p_default_theme_id text,
    p_default_theme_color text,
    p_occasion_enabled boolean,
    p_occasion_theme_id text,
    p_occasion_theme_color text,
    p_login_background_enabled boolean,
    p_occasion_name text,
    p_login_background_path text,
    p_login_background_fit text,
    p_starts_at timestamptz,
    p_ends_at timestamptz,
    p_overlay_opacity double precision
) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    ws constant text := E' \t\n\r\f\v';
    v_default_key text := lower(btrim(coalesce(p_default_theme_id, ''), ws));
    v_occasion_key text := lower(btrim(coalesce(p_occasion_theme_id, ''), ws));
    v_default_color text := public.canonical_color_hex(p_default_theme_color);
    v_occasion_color text := public.canonical_color_hex(p_occasion_theme_color);
    v_fit text := lower(btrim(coalesce(p_login_background_fit, ''), ws));
    v_path text := nullif(btrim(coalesce(p_login_background_path, ''), ws), '');
    v_opacity double precision := coalesce(p_overlay_opacity, 0.58);
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    IF v_default_key = '' THEN
        v_default_key := 'purple';
    END IF;
    IF v_occasion_key = '' THEN
        v_occasion_key := v_default_key;
    END IF;
    IF v_default_color IS NULL THEN
        RAISE EXCEPTION 'Invalid default theme color: expected # followed by six hexadecimal digits'
            USING ERRCODE = '22023';
    END IF;
    IF v_occasion_color IS NULL THEN
        RAISE EXCEPTION 'Invalid occasion theme color: expected # followed by six hexadecimal digits'
            USING ERRCODE = '22023';
    END IF;
    IF v_fit = '' THEN
        v_fit := 'fill';
    END IF;
    IF v_fit NOT IN ('fill', 'cover', 'contain') THEN
        RAISE EXCEPTION 'Invalid login background fit: %', v_fit USING ERRCODE = '22023';
    END IF;
    IF v_opacity = 'NaN'::double precision THEN
        RAISE EXCEPTION 'Invalid overlay opacity' USING ERRCODE = '22023';
    END IF;
    IF p_starts_at IS NOT NULL AND p_ends_at IS NOT NULL AND p_ends_at <= p_starts_at THEN
        RAISE EXCEPTION 'The occasion must end after it starts' USING ERRCODE = '22023';
    END IF;

    INSERT INTO public.app_visual_settings AS s (
        id, default_theme_id, default_theme_color, occasion_enabled, occasion_theme_id, occasion_theme_color,
        login_background_enabled, occasion_name, login_background_path, starts_at, ends_at,
        overlay_opacity, login_background_fit, updated_at, updated_by)
    VALUES (
        'global', v_default_key, v_default_color, coalesce(p_occasion_enabled, false), v_occasion_key,
        v_occasion_color, coalesce(p_login_background_enabled, false) AND v_path IS NOT NULL,
        btrim(coalesce(p_occasion_name, ''), ws), v_path, p_starts_at, p_ends_at,
        greatest(0.2, least(0.82, v_opacity)), v_fit, now(), auth.uid())
    ON CONFLICT (id) DO UPDATE SET
        default_theme_id = excluded.default_theme_id,
        default_theme_color = excluded.default_theme_color,
        occasion_enabled = excluded.occasion_enabled,
        occasion_theme_id = excluded.occasion_theme_id,
        occasion_theme_color = excluded.occasion_theme_color,
        login_background_enabled = excluded.login_background_enabled,
        occasion_name = excluded.occasion_name,
        login_background_path = excluded.login_background_path,
        starts_at = excluded.starts_at,
        ends_at = excluded.ends_at,
        overlay_opacity = excluded.overlay_opacity,
        login_background_fit = excluded.login_background_fit,
        updated_at = excluded.updated_at,
        updated_by = excluded.updated_by;
END
$$;
REVOKE ALL ON FUNCTION public.admin_save_visual_settings(text, text, boolean, text, text, boolean, text, text, text,
    timestamptz, timestamptz, double precision) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_save_visual_settings(text, text, boolean, text, text, boolean, text, text, text,
    timestamptz, timestamptz, double precision) TO authenticated, service_role;

------------------------------------------------------------------------------------------------
-- Bucket app-visuals: public reads, administrators' writes
------------------------------------------------------------------------------------------------
INSERT INTO storage.buckets (id, name, public)
VALUES ('app-visuals', 'app-visuals', true)
ON CONFLICT (id) DO UPDATE SET public = true;

CREATE POLICY app_visuals_public_read ON storage.objects
    FOR SELECT TO anon, authenticated
    USING (bucket_id = 'app-visuals');

CREATE POLICY app_visuals_admin_insert ON storage.objects
    FOR INSERT TO authenticated
    WITH CHECK (bucket_id = 'app-visuals' AND (SELECT public.is_admin()));

CREATE POLICY app_visuals_admin_update ON storage.objects
    FOR UPDATE TO authenticated
    USING (bucket_id = 'app-visuals' AND (SELECT public.is_admin()))
    WITH CHECK (bucket_id = 'app-visuals' AND (SELECT public.is_admin()));

CREATE POLICY app_visuals_admin_delete ON storage.objects
    FOR DELETE TO authenticated
    USING (bucket_id = 'app-visuals' AND (SELECT public.is_admin()));
