-- A question that moderation holds stays until its report is closed: its owner can neither delete it
-- (which would take the report and its history with it) nor write it again under the same id as a
-- fresh, published question. Procedures run as their owner and the service as its own role: only the
-- client roles are bound here.

-- Definer: the owner may not read the reports on their question. Locks the question first, so that a
-- report being filed on it (which holds that lock) is waited for and then seen.
CREATE OR REPLACE FUNCTION public.question_held_by_moderation(p_question_id text, p_lock boolean) RETURNS boolean
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_status text;
BEGIN
    IF p_lock THEN
        SELECT q.moderation_status INTO v_status FROM public.questions q WHERE q.id = p_question_id FOR UPDATE;
        IF v_status IS DISTINCT FROM 'published' THEN
            RETURN true;
        END IF;
    END IF;
    RETURN EXISTS (SELECT 1 FROM public.question_reports r
                    WHERE r.question_id = p_question_id AND public.is_open_question_report_status(r.status));
END
$$;
REVOKE ALL ON FUNCTION public.question_held_by_moderation(text, boolean) FROM PUBLIC, anon, authenticated;
-- The guard below calls it as the writing client.
GRANT EXECUTE ON FUNCTION public.question_held_by_moderation(text, boolean) TO authenticated;

CREATE OR REPLACE FUNCTION public.guard_question_held_by_moderation() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF current_user NOT IN ('authenticated', 'anon') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF public.question_held_by_moderation(OLD.id, true) THEN
            RAISE EXCEPTION 'لا يمكن حذف سؤال عليه بلاغ مفتوح أو قيد المراجعة. انتظر قرار المراجعة ثم أعد المحاولة.'
                USING ERRCODE = 'PT409';
        END IF;
        RETURN OLD;
    END IF;
    -- An upsert passes here before it meets the existing row: a held question is not rewritten either.
    IF public.question_held_by_moderation(NEW.id, false) THEN
        RAISE EXCEPTION 'على هذا السؤال بلاغ مفتوح، فلا يُكتب من جديد حتى قرار المراجعة' USING ERRCODE = 'PT409';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.guard_question_held_by_moderation() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER questions_guard_held_by_moderation
    BEFORE INSERT OR DELETE ON public.questions
    FOR EACH ROW EXECUTE FUNCTION public.guard_question_held_by_moderation();
