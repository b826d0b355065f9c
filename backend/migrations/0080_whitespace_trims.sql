-- Trims that cut a leading or trailing "v": PostgreSQL's E'' strings have no \v escape, so the
-- whitespace set E' \t\n\r\f\v' held the letter v instead of the vertical tab. The functions that
-- trimmed with it are redefined here with the vertical tab spelled E'\x0B'; the support procedures
-- follow in 0081.
--
-- Where a procedure refuses a blank text, blank means Unicode white space and the invisible
-- zero-width characters too: a label of no-break or zero-width spaces alone is as empty as one of
-- plain spaces.

-- Unicode white space (and U+200B to U+200D, U+FEFF) dropped from both ends.
CREATE OR REPLACE FUNCTION public.trim_blank_edges(p_text text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT btrim(p_text, E' \t\n\r\f\x0B\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u200B\u200C\u200D\u2028\u2029\u202F\u205F\u3000\uFEFF')
$$;
REVOKE ALL ON FUNCTION public.trim_blank_edges(text) FROM PUBLIC, anon, authenticated;

CREATE OR REPLACE FUNCTION public.normalized_role(p_role text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT lower(btrim(coalesce(p_role, ''), E' \t\n\r\f\x0B'))
$$;

CREATE OR REPLACE FUNCTION public.canonical_color_hex(p_color text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT CASE WHEN v ~ '^#[0-9A-F]{6}$' THEN v END
      FROM (SELECT CASE WHEN t <> '' AND left(t, 1) <> '#' THEN '#' || t ELSE t END AS v
              FROM (SELECT upper(btrim(coalesce(p_color, ''), E' \t\n\r\f\x0B')) AS t) a) b
$$;

-- As in 0020, but an unknown key is the administrator's mistake (404), not a server failure.
CREATE OR REPLACE FUNCTION public.admin_save_theme_catalog(
    p_theme_key text DEFAULT NULL,
    p_label_ar text DEFAULT NULL,
    p_color_hex text DEFAULT NULL,
    p_is_active boolean DEFAULT true,
    p_sort_order integer DEFAULT 100
) RETURNS text
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_key text := btrim(coalesce(p_theme_key, ''));
    v_label text := public.trim_blank_edges(coalesce(p_label_ar, ''));
    v_color text := public.canonical_color_hex(p_color_hex);
    v_active boolean := coalesce(p_is_active, true);
    v_sort integer := coalesce(p_sort_order, 100);
    v_existing public.app_theme_catalog%ROWTYPE;
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    IF v_label = '' THEN
        RAISE EXCEPTION 'Theme label is required' USING ERRCODE = '22023';
    END IF;
    IF v_color IS NULL THEN
        RAISE EXCEPTION 'Invalid theme color: expected # followed by six hexadecimal digits'
            USING ERRCODE = '22023';
    END IF;
    IF v_sort < 0 OR v_sort > 10000 THEN
        RAISE EXCEPTION 'Theme sort order must be between 0 and 10000' USING ERRCODE = '22023';
    END IF;

    IF v_key = '' THEN
        LOOP
            v_key := 'theme_' || substr(replace(gen_random_uuid()::text, '-', ''), 1, 12);
            EXIT WHEN NOT EXISTS (SELECT 1 FROM public.app_theme_catalog c WHERE c.theme_key = v_key);
        END LOOP;
        INSERT INTO public.app_theme_catalog (theme_key, label_ar, color_hex, is_active, is_system, sort_order, updated_by)
        VALUES (v_key, v_label, v_color, v_active, false, v_sort, auth.uid());
        RETURN v_key;
    END IF;

    SELECT * INTO v_existing FROM public.app_theme_catalog c WHERE c.theme_key = v_key FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Theme not found: %', v_key USING ERRCODE = 'PT404';
    END IF;
    IF v_existing.is_system THEN
        RAISE EXCEPTION 'Built-in themes cannot be changed' USING ERRCODE = '42501';
    END IF;
    IF v_existing.is_active AND NOT v_active AND EXISTS (
        SELECT 1 FROM public.app_visual_settings s
         WHERE s.id = 'global'
           AND (lower(btrim(s.default_theme_id)) = lower(v_key)
                OR (s.occasion_enabled AND lower(btrim(s.occasion_theme_id)) = lower(v_key)))) THEN
        RAISE EXCEPTION 'Theme % is currently used as the default or occasion theme and cannot be deactivated', v_key
            USING ERRCODE = 'P0001';
    END IF;

    UPDATE public.app_theme_catalog c
       SET label_ar = v_label, color_hex = v_color, is_active = v_active, sort_order = v_sort,
           updated_by = auth.uid()
     WHERE c.theme_key = v_key;
    RETURN v_key;
END
$$;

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
