-- Writes to academic terms are served in turn: two overlapping terms written at once can deadlock
-- inside the exclusion constraint's check, and the loser would hear a server failure instead of
-- "Academic terms cannot overlap". A statement-level lock taken before any row is written makes the
-- second writer wait for the first and then meet the constraint as an ordinary refusal.
CREATE OR REPLACE FUNCTION public.academic_terms_write_in_turn() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    PERFORM pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('public.academic_terms'));
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION public.academic_terms_write_in_turn() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER academic_terms_write_in_turn
    BEFORE INSERT OR UPDATE ON public.academic_terms
    FOR EACH STATEMENT EXECUTE FUNCTION public.academic_terms_write_in_turn();
