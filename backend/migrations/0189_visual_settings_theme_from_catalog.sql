-- The visual settings name their default theme (and, while an occasion is on, its theme) from the theme
-- catalog: a key that is not an active theme there is the administrator's mistake (400), not a setting
-- every program would then fail to find.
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
    ws constant text := E' \t\n\r\f\x0B';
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
    IF NOT EXISTS (SELECT 1 FROM public.app_theme_catalog c
                    WHERE lower(btrim(c.theme_key)) = v_default_key AND c.is_active) THEN
        RAISE EXCEPTION 'Unknown default theme: % is not an active theme of the catalog', v_default_key
            USING ERRCODE = '22023';
    END IF;
    IF coalesce(p_occasion_enabled, false) AND NOT EXISTS (
        SELECT 1 FROM public.app_theme_catalog c
         WHERE lower(btrim(c.theme_key)) = v_occasion_key AND c.is_active) THEN
        RAISE EXCEPTION 'Unknown occasion theme: % is not an active theme of the catalog', v_occasion_key
            USING ERRCODE = '22023';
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
