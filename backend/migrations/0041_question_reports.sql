-- Reports on questions and the owner's correction.
--
-- A teacher files a report on a question they can see; the backend fills in the rest of the row,
-- withdraws the question (moderation_status "reported") and tells its owner. One question has at
-- most one open report (reported, awaiting_review, needs_changes). The owner answers with
-- submit_question_correction, which stores the proposal on the report for review and leaves the
-- question's content as it is: only a reviewer's approval changes it.

CREATE TABLE public.question_reports (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    question_id text NOT NULL REFERENCES public.questions (id) ON DELETE CASCADE,
    reporter_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
    owner_id uuid,
    reason text NOT NULL CHECK (reason IN ('wrong_answer', 'wording', 'options', 'duplicate', 'other')),
    details text NOT NULL DEFAULT '',
    status text NOT NULL DEFAULT 'reported',
    stage text NOT NULL DEFAULT '',
    grade text NOT NULL DEFAULT '',
    period text NOT NULL DEFAULT '',
    subject text NOT NULL DEFAULT '',
    original_snapshot jsonb NOT NULL DEFAULT '{}'::jsonb,
    proposed_snapshot jsonb,
    reviewer_id uuid,
    reviewer_note text,
    owner_responded_at timestamptz,
    reviewed_at timestamptz,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE INDEX question_reports_question_idx ON public.question_reports (question_id);
CREATE INDEX question_reports_owner_idx ON public.question_reports (owner_id);
CREATE INDEX question_reports_reporter_idx ON public.question_reports (reporter_id);
CREATE INDEX question_reports_created_idx ON public.question_reports (created_at DESC);
-- The backstop of the one-open-report rule; the insert trigger refuses first, with a clear message.
CREATE UNIQUE INDEX question_reports_one_open_idx ON public.question_reports (question_id)
    WHERE status IN ('reported', 'awaiting_review', 'needs_changes');

ALTER TABLE public.question_reports ENABLE ROW LEVEL SECURITY;
-- Reports change only through procedures.
REVOKE UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON public.question_reports FROM anon, authenticated;

CREATE POLICY question_reports_select_own ON public.question_reports
    FOR SELECT TO authenticated
    USING (reporter_id = (SELECT auth.uid()) OR owner_id = (SELECT auth.uid()));

CREATE POLICY question_reports_insert_own ON public.question_reports
    FOR INSERT TO authenticated
    WITH CHECK (reporter_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()));

CREATE OR REPLACE FUNCTION public.is_open_question_report_status(p_status text) RETURNS boolean
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT p_status IN ('reported', 'awaiting_review', 'needs_changes')
$$;

------------------------------------------------------------------------------------------------
-- Filing a report
------------------------------------------------------------------------------------------------
-- Everything but the question, the reason and the details comes from the backend, whatever the
-- client sent: the reporter is the caller, the rest is the question as it stands.
CREATE OR REPLACE FUNCTION public.prepare_question_report() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_caller uuid := auth.uid();
    v_question public.questions;
BEGIN
    IF v_caller IS NOT NULL THEN
        NEW.reporter_id := v_caller;
    END IF;

    -- Locking the question makes two simultaneous reports on it take turns.
    SELECT q.* INTO v_question FROM public.questions q WHERE q.id = NEW.question_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'السؤال غير موجود أو غير متاح للإبلاغ' USING ERRCODE = 'P0001';
    END IF;
    IF EXISTS (SELECT 1 FROM public.question_reports r
               WHERE r.question_id = NEW.question_id AND public.is_open_question_report_status(r.status)) THEN
        RAISE EXCEPTION 'يوجد بلاغ مفتوح على هذا السؤال بالفعل' USING ERRCODE = '23505';
    END IF;
    IF v_caller IS NOT NULL AND v_question.owner_id IS DISTINCT FROM v_caller
       AND NOT (v_question.is_public AND v_question.is_active AND v_question.moderation_status = 'published') THEN
        RAISE EXCEPTION 'السؤال غير موجود أو غير متاح للإبلاغ' USING ERRCODE = 'P0001';
    END IF;

    NEW.reason := btrim(NEW.reason);
    NEW.details := btrim(coalesce(NEW.details, ''));
    NEW.owner_id := v_question.owner_id;
    NEW.stage := v_question.stage;
    NEW.grade := v_question.grade;
    NEW.period := v_question.period;
    NEW.subject := v_question.subject;
    NEW.original_snapshot := to_jsonb(v_question);
    NEW.status := 'reported';
    NEW.proposed_snapshot := NULL;
    NEW.reviewer_id := NULL;
    NEW.reviewer_note := NULL;
    NEW.owner_responded_at := NULL;
    NEW.reviewed_at := NULL;
    NEW.created_at := now();
    NEW.updated_at := now();
    RETURN NEW;
END
$$;

-- After the row rules have accepted the report: withdraw the question and tell its owner.
CREATE OR REPLACE FUNCTION public.withdraw_reported_question() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    UPDATE public.questions SET moderation_status = 'reported' WHERE id = NEW.question_id;
    IF NEW.owner_id IS NOT NULL THEN
        PERFORM public.create_user_notification(
            NEW.owner_id, 'question_reported', 'تم الإبلاغ عن أحد أسئلتك',
            'أُوقف السؤال مؤقتًا حتى تصححه وتتم مراجعة التصحيح.',
            NEW.question_id, NEW.id::text);
    END IF;
    RETURN NULL;
END
$$;

REVOKE ALL ON FUNCTION public.prepare_question_report(), public.withdraw_reported_question()
    FROM PUBLIC, anon, authenticated;

CREATE TRIGGER question_reports_prepare
    BEFORE INSERT ON public.question_reports
    FOR EACH ROW EXECUTE FUNCTION public.prepare_question_report();

CREATE TRIGGER question_reports_withdraw_question
    AFTER INSERT ON public.question_reports
    FOR EACH ROW EXECUTE FUNCTION public.withdraw_reported_question();

------------------------------------------------------------------------------------------------
-- The owner's correction
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.submit_question_correction(p_question_id text, p_proposed jsonb) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_caller uuid := auth.uid();
    v_report_id uuid;
BEGIN
    IF v_caller IS NULL OR NOT public.is_active_user() THEN
        RAISE EXCEPTION 'لم يتم العثور على المستخدم الحالي' USING ERRCODE = '42501';
    END IF;
    PERFORM 1 FROM public.questions q WHERE q.id = p_question_id AND q.owner_id = v_caller FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'لا يمكن تصحيح سؤال ليس من أسئلتك' USING ERRCODE = '42501';
    END IF;
    SELECT r.id INTO v_report_id FROM public.question_reports r
     WHERE r.question_id = p_question_id AND public.is_open_question_report_status(r.status)
     ORDER BY r.created_at DESC
     LIMIT 1
       FOR UPDATE;
    IF v_report_id IS NULL THEN
        RAISE EXCEPTION 'لا يوجد بلاغ مفتوح على هذا السؤال، فلا يلزم إرسال تصحيح' USING ERRCODE = 'P0001';
    END IF;

    IF p_proposed IS NULL OR jsonb_typeof(p_proposed) <> 'object'
       OR (SELECT count(*) FROM jsonb_object_keys(p_proposed)) <> 6
       OR NOT p_proposed ?& ARRAY['unit', 'text', 'type', 'options', 'correct', 'image_path'] THEN
        RAISE EXCEPTION 'التصحيح المقترح يجب أن يحتوي الحقول unit وtext وtype وoptions وcorrect وimage_path فقط'
            USING ERRCODE = '22023';
    END IF;
    IF jsonb_typeof(p_proposed -> 'type') IS DISTINCT FROM 'string'
       OR p_proposed ->> 'type' NOT IN ('multiple_choice', 'true_false', 'fill_blank') THEN
        RAISE EXCEPTION 'نوع السؤال في التصحيح غير معروف' USING ERRCODE = '22023';
    END IF;
    IF jsonb_typeof(p_proposed -> 'options') IS DISTINCT FROM 'array'
       OR EXISTS (SELECT 1 FROM jsonb_array_elements(p_proposed -> 'options') o WHERE jsonb_typeof(o) <> 'object') THEN
        RAISE EXCEPTION 'خيارات التصحيح يجب أن تكون قائمة من السجلات' USING ERRCODE = '22023';
    END IF;
    IF jsonb_typeof(p_proposed -> 'unit') IS DISTINCT FROM 'string' OR (p_proposed ->> 'unit') !~ '^(10|[1-9])$' THEN
        RAISE EXCEPTION 'الوحدة في التصحيح يجب أن تكون من 1 إلى 10' USING ERRCODE = '22023';
    END IF;
    IF jsonb_typeof(p_proposed -> 'text') IS DISTINCT FROM 'string'
       OR jsonb_typeof(p_proposed -> 'correct') NOT IN ('string', 'null')
       OR jsonb_typeof(p_proposed -> 'image_path') NOT IN ('string', 'null') THEN
        RAISE EXCEPTION 'نص السؤال والإجابة ومسار الصورة في التصحيح يجب أن تكون نصوصًا' USING ERRCODE = '22023';
    END IF;

    UPDATE public.question_reports
       SET proposed_snapshot = p_proposed, status = 'awaiting_review', owner_responded_at = now(), updated_at = now()
     WHERE id = v_report_id;
    UPDATE public.questions SET moderation_status = 'under_review' WHERE id = p_question_id;
END
$$;

REVOKE ALL ON FUNCTION public.submit_question_correction(text, jsonb) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.submit_question_correction(text, jsonb) TO authenticated, service_role;
