-- A question source's names are shown on the games' cards and in every list of sources: each holds at
-- most 100 characters, refused as the client's mistake (written directly or through the add procedure).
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
    IF NEW.code IS NULL OR public.trim_blank_edges(NEW.code) = '' THEN
        RAISE EXCEPTION 'a question source needs a code' USING ERRCODE = '23514';
    END IF;
    IF char_length(NEW.code) > 200 THEN
        RAISE EXCEPTION 'a question source''s code holds at most 200 characters' USING ERRCODE = '23514';
    END IF;
    -- Checked as a name is written: a longer one stored before keeps its row switchable.
    IF (TG_OP = 'INSERT' OR NEW.name_ar IS DISTINCT FROM OLD.name_ar)
           AND char_length(public.trim_blank_edges(coalesce(NEW.name_ar, ''))) > 100
       OR (TG_OP = 'INSERT' OR NEW.name_en IS DISTINCT FROM OLD.name_en)
           AND char_length(public.trim_blank_edges(coalesce(NEW.name_en, ''))) > 100 THEN
        RAISE EXCEPTION 'اسم مصدر الأسئلة لا يزيد على 100 حرف' USING ERRCODE = '22001';
    END IF;
    RETURN NEW;
END
$$;
