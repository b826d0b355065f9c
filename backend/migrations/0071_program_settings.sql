-- The program's settings: one row, "global", written by the administrators' program settings
-- procedures. Users read only the public part, the support address, through
-- get_app_contact_settings. Until an administrator saves, there is no row (or no address), and the
-- application shows its own default address.
CREATE TABLE public.app_program_settings (
    id text PRIMARY KEY DEFAULT 'global' CHECK (id = 'global'),
    support_email text,
    updated_at timestamptz NOT NULL DEFAULT now(),
    updated_by uuid REFERENCES auth.users (id) ON DELETE SET NULL
);

CREATE TRIGGER app_program_settings_set_updated_at
    BEFORE UPDATE ON public.app_program_settings
    FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

ALTER TABLE public.app_program_settings ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON public.app_program_settings FROM anon, authenticated;

-- Any signed-in user; no row when nothing has been saved.
CREATE OR REPLACE FUNCTION public.get_app_contact_settings() RETURNS TABLE (support_email text)
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'لم يتم العثور على المستخدم الحالي' USING ERRCODE = '42501';
    END IF;
    RETURN QUERY SELECT s.support_email FROM public.app_program_settings s WHERE s.id = 'global';
END
$$;

REVOKE ALL ON FUNCTION public.get_app_contact_settings() FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.get_app_contact_settings() TO authenticated, service_role;
