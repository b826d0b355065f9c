-- The term-end reset removes the subjects chosen before the term ended, by created_at, so a client
-- must not be able to date a row itself: the database stamps it on insert and keeps it on update.
-- The service role (administrator tools) and the database owner may still set it.
CREATE OR REPLACE FUNCTION public.user_subjects_stamp_created_at() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF current_user IN ('anon', 'authenticated') THEN
        IF TG_OP = 'INSERT' THEN
            NEW.created_at := now();
        ELSE
            NEW.created_at := OLD.created_at;
        END IF;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.user_subjects_stamp_created_at() FROM PUBLIC, anon, authenticated;

DROP TRIGGER IF EXISTS user_subjects_stamp_created_at ON public.user_subjects;
CREATE TRIGGER user_subjects_stamp_created_at
    BEFORE INSERT OR UPDATE ON public.user_subjects
    FOR EACH ROW EXECUTE FUNCTION public.user_subjects_stamp_created_at();
