-- The catalog of named themes teachers choose from. Everybody reads it, signed in or not;
-- administrators change it only through the two procedures below. The four built-in themes are
-- always present and cannot be changed.
CREATE TABLE public.app_theme_catalog (
    theme_key text PRIMARY KEY,
    label_ar text NOT NULL,
    color_hex text NOT NULL,
    is_active boolean NOT NULL DEFAULT true,
    is_system boolean NOT NULL DEFAULT false,
    sort_order integer NOT NULL DEFAULT 100,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    updated_by uuid REFERENCES auth.users (id) ON DELETE SET NULL
);

CREATE TRIGGER app_theme_catalog_set_updated_at
    BEFORE UPDATE ON public.app_theme_catalog
    FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

INSERT INTO public.app_theme_catalog (theme_key, label_ar, color_hex, is_active, is_system, sort_order)
VALUES ('purple', 'بنفسجي', '#5B3FD6', true, true, 10),
       ('blue', 'أزرق', '#2563EB', true, true, 20),
       ('green', 'أخضر', '#0B7A55', true, true, 30),
       ('orange', 'برتقالي', '#E56B2F', true, true, 40)
ON CONFLICT (theme_key) DO NOTHING;

ALTER TABLE public.app_theme_catalog ENABLE ROW LEVEL SECURITY;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON public.app_theme_catalog FROM anon, authenticated;

CREATE POLICY app_theme_catalog_select_all ON public.app_theme_catalog
    FOR SELECT TO anon, authenticated
    USING (true);

-- Colour text as stored: "#" and six upper-case hexadecimal digits; null when the text is not one.
CREATE OR REPLACE FUNCTION public.canonical_color_hex(p_color text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT CASE WHEN v ~ '^#[0-9A-F]{6}$' THEN v END
      FROM (SELECT CASE WHEN t <> '' AND left(t, 1) <> '#' THEN '#' || t ELSE t END AS v
              FROM (SELECT upper(btrim(coalesce(p_color, ''), E' \t\n\r\f\v')) AS t) a) b
$$;
REVOKE ALL ON FUNCTION public.canonical_color_hex(text) FROM PUBLIC, anon, authenticated;

-- Every theme, inactive ones included, in display order.
CREATE OR REPLACE FUNCTION public.admin_list_theme_catalog()
    RETURNS TABLE (
        theme_key text,
        label_ar text,
        color_hex text,
        is_active boolean,
        is_system boolean,
        sort_order integer,
        updated_at timestamptz
    )
    LANGUAGE plpgsql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'Administrator rights required' USING ERRCODE = '42501';
    END IF;
    RETURN QUERY
        SELECT c.theme_key, c.label_ar, c.color_hex, c.is_active, c.is_system, c.sort_order, c.updated_at
          FROM public.app_theme_catalog c
         ORDER BY c.sort_order, c.label_ar, c.theme_key;
END
$$;

-- Creates a theme (p_theme_key null or blank: the key is made here) or changes one; returns its key.
-- The colour is "#" and six hexadecimal digits (a missing "#" and lower case are accepted and
-- normalised). A theme that the visual settings use as the default theme, or as the theme of an
-- enabled occasion, cannot be deactivated.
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
    v_label text := btrim(coalesce(p_label_ar, ''), E' \t\n\r\f\v');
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
        RAISE EXCEPTION 'Theme not found: %', v_key USING ERRCODE = 'P0002';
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

REVOKE ALL ON FUNCTION public.admin_list_theme_catalog(),
    public.admin_save_theme_catalog(text, text, text, boolean, integer) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_list_theme_catalog(),
    public.admin_save_theme_catalog(text, text, text, boolean, integer) TO authenticated, service_role;
