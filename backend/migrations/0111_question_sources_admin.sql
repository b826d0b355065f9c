-- Administrators maintain the question sources with plain table writes. Teachers keep reading the
-- enabled rows (0050); administrators read every row and insert, update and delete under these
-- rules. What no rule can express is refused to clients by a trigger: a system source is never
-- deleted, a source's code and system flag never change once written, no system source is created and
-- no code is blank. Procedures run as their owner and the service as its own role, which are not bound.
CREATE POLICY question_sources_select_admin ON public.question_sources
    FOR SELECT TO authenticated
    USING ((SELECT public.is_admin()));

CREATE POLICY question_sources_insert_admin ON public.question_sources
    FOR INSERT TO authenticated
    WITH CHECK ((SELECT public.is_admin()));

CREATE POLICY question_sources_update_admin ON public.question_sources
    FOR UPDATE TO authenticated
    USING ((SELECT public.is_admin()))
    WITH CHECK ((SELECT public.is_admin()));

CREATE POLICY question_sources_delete_admin ON public.question_sources
    FOR DELETE TO authenticated
    USING ((SELECT public.is_admin()));

CREATE OR REPLACE FUNCTION public.question_sources_guard() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF current_user NOT IN ('authenticated', 'anon') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF OLD.is_system THEN
            RAISE EXCEPTION 'a system question source cannot be deleted' USING ERRCODE = '42501';
        END IF;
        RETURN OLD;
    END IF;
    IF TG_OP = 'UPDATE' THEN
        IF NEW.code IS DISTINCT FROM OLD.code THEN
            RAISE EXCEPTION 'a question source''s code cannot be changed' USING ERRCODE = '42501';
        END IF;
        IF NEW.is_system IS DISTINCT FROM OLD.is_system THEN
            RAISE EXCEPTION 'a question source''s system flag cannot be changed' USING ERRCODE = '42501';
        END IF;
    ELSIF NEW.is_system THEN
        RAISE EXCEPTION 'a system question source cannot be added by a client' USING ERRCODE = '42501';
    END IF;
    IF NEW.code IS NULL OR btrim(NEW.code, E' \t\r\n') = '' THEN
        RAISE EXCEPTION 'a question source needs a code' USING ERRCODE = '23514';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.question_sources_guard() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER question_sources_guard
    BEFORE INSERT OR UPDATE OR DELETE ON public.question_sources
    FOR EACH ROW EXECUTE FUNCTION public.question_sources_guard();

-- A deleted source's curated questions and every user's log of its used questions could never be
-- reached again, so they go with it, in the same transaction, whoever may delete them. The log keeps
-- no foreign key on purpose: a game still running writes its late log rows without failing, and they
-- are never read. A source linked to another subject stamps its questions with that subject's texts,
-- by which the games filter linked sources.
CREATE OR REPLACE FUNCTION public.question_sources_after_write() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        IF OLD.code NOT IN ('my', 'my_fav', 'bank') THEN
            DELETE FROM public.questions q WHERE q.source_type = OLD.code;
            DELETE FROM public.user_question_usage u WHERE u.source_code = OLD.code;
        END IF;
        RETURN OLD;
    END IF;
    IF NEW.subject_catalog_id IS DISTINCT FROM OLD.subject_catalog_id THEN
        PERFORM public.restamp_source_questions(NEW.code);
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.question_sources_after_write() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER question_sources_after_write
    AFTER UPDATE OR DELETE ON public.question_sources
    FOR EACH ROW EXECUTE FUNCTION public.question_sources_after_write();

-- One row per moderator and subject: the editor merges on the pair when it saves, so duplicates left
-- by earlier saves are merged first (the oldest row stays).
DELETE FROM public.question_moderator_subjects d
USING public.question_moderator_subjects k
WHERE d.user_id = k.user_id
  AND d.subject_catalog_id = k.subject_catalog_id
  AND (k.created_at, k.id) < (d.created_at, d.id);

ALTER TABLE public.question_moderator_subjects
    ADD CONSTRAINT question_moderator_subjects_user_subject_key UNIQUE (user_id, subject_catalog_id);
