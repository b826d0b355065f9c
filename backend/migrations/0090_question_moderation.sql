-- The review of reported questions: who may read which report, the history of every report, and
-- what filing a report and the owner's correction add to it.
--
-- A report is read only within the caller's review scope: administrators read every report, an
-- enabled moderator with role "general" every report, an enabled moderator with role "subject" the
-- reports whose stage, grade, period and subject are those of a catalog entry assigned to them.
-- Teachers, the reporter and the owner included, and switched-off moderators read none. Events are
-- read exactly where their report is. Nothing but triggers and procedures writes an event.

------------------------------------------------------------------------------------------------
-- Review scope (definer: moderators may not read switched-off catalog entries, nor other users'
-- rows; each helper answers only about the caller)
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.is_general_question_moderator() RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT EXISTS (SELECT 1 FROM public.question_moderators m
                   WHERE m.user_id = auth.uid() AND m.enabled AND m.role = 'general')
$$;

-- The texts of the catalog entries an enabled subject moderator reviews; none for anyone else.
CREATE OR REPLACE FUNCTION public.my_question_review_subjects()
    RETURNS TABLE (stage text, grade text, period text, subject text)
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT c.stage, c.grade, c.period, c.subject
      FROM public.question_moderators m
      JOIN public.question_moderator_subjects s ON s.user_id = m.user_id
      JOIN public.subjects_catalog c ON c.id = s.subject_catalog_id
     WHERE m.user_id = auth.uid() AND m.enabled AND m.role <> 'general'
$$;

CREATE OR REPLACE FUNCTION public.can_review_question_scope(p_stage text, p_grade text, p_period text, p_subject text)
    RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT public.is_admin()
        OR public.is_general_question_moderator()
        OR EXISTS (SELECT 1 FROM public.my_question_review_subjects() s
                   WHERE (s.stage, s.grade, s.period, s.subject) = (p_stage, p_grade, p_period, p_subject))
$$;

REVOKE ALL ON FUNCTION public.is_general_question_moderator(), public.my_question_review_subjects(),
    public.can_review_question_scope(text, text, text, text) FROM PUBLIC;
-- Row rules evaluate them as the caller.
GRANT EXECUTE ON FUNCTION public.is_general_question_moderator(), public.my_question_review_subjects(),
    public.can_review_question_scope(text, text, text, text) TO authenticated, service_role;

-- The reporter and the owner no longer read the report: the review queue is the reviewers' alone.
DROP POLICY question_reports_select_own ON public.question_reports;

-- Written so that the subject list is read once per query, not once per report.
CREATE POLICY question_reports_select_review_scope ON public.question_reports
    FOR SELECT TO authenticated
    USING ((SELECT public.is_admin())
           OR (SELECT public.is_general_question_moderator())
           OR (stage, grade, period, subject) IN (SELECT s.stage, s.grade, s.period, s.subject
                                                    FROM public.my_question_review_subjects() s));

-- The queue is read page by page in (created_at, id) order.
CREATE INDEX question_reports_created_id_idx ON public.question_reports (created_at, id);

-- A note or reason without the white space around it (line breaks and tabs included, as the program
-- trims them), so that a note of blanks counts as none.
CREATE OR REPLACE FUNCTION public.trimmed_review_text(p_text text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT regexp_replace(coalesce(p_text, ''), '^[[:space:]]+|[[:space:]]+$', '', 'g')
$$;
REVOKE ALL ON FUNCTION public.trimmed_review_text(text) FROM PUBLIC, anon, authenticated;

------------------------------------------------------------------------------------------------
-- question_moderation_events: the history of a report
------------------------------------------------------------------------------------------------
-- action: reported, owner_correction_submitted, correction_approved, changes_requested,
-- report_dismissed, reviewer_message. snapshot: the question content the step is about, if any.
CREATE TABLE public.question_moderation_events (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    report_id uuid NOT NULL REFERENCES public.question_reports (id) ON DELETE CASCADE,
    action text NOT NULL,
    note text NOT NULL DEFAULT '',
    snapshot jsonb,
    actor_id uuid REFERENCES auth.users (id) ON DELETE SET NULL,
    -- The moment of the step itself: several steps of one transaction keep their order.
    created_at timestamptz NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX question_moderation_events_report_idx ON public.question_moderation_events (report_id, created_at DESC);

ALTER TABLE public.question_moderation_events ENABLE ROW LEVEL SECURITY;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON public.question_moderation_events
    FROM anon, authenticated;

-- The subquery runs under the reports' own rule, so an event is visible exactly where its report is.
CREATE POLICY question_moderation_events_select_with_report ON public.question_moderation_events
    FOR SELECT TO authenticated
    USING (EXISTS (SELECT 1 FROM public.question_reports r WHERE r.id = question_moderation_events.report_id));

CREATE OR REPLACE FUNCTION public.record_question_moderation_event(
    p_report_id uuid,
    p_action text,
    p_note text,
    p_snapshot jsonb,
    p_actor_id uuid
) RETURNS void
    LANGUAGE sql
    SECURITY DEFINER
    SET search_path = ''
AS $$
    INSERT INTO public.question_moderation_events (report_id, action, note, snapshot, actor_id)
    VALUES (p_report_id, p_action, coalesce(p_note, ''), p_snapshot, p_actor_id)
$$;
REVOKE ALL ON FUNCTION public.record_question_moderation_event(uuid, text, text, jsonb, uuid)
    FROM PUBLIC, anon, authenticated;

------------------------------------------------------------------------------------------------
-- Filing: no report on one's own question; the history starts and the administrators are told
------------------------------------------------------------------------------------------------
-- Runs after question_reports_prepare (triggers of one kind fire in name order), which has set the
-- reporter to the caller and the owner to the question's.
CREATE OR REPLACE FUNCTION public.refuse_own_question_report() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF NEW.owner_id IS NOT NULL AND NEW.owner_id = NEW.reporter_id THEN
        RAISE EXCEPTION 'لا يمكنك الإبلاغ عن سؤال من إضافتك' USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION public.record_question_report_filed() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.record_question_moderation_event(NEW.id, 'reported', NEW.details, NEW.original_snapshot,
                                                    NEW.reporter_id);
    PERFORM public.create_admin_notification(
        'question_report_created', 'بلاغ جديد على سؤال',
        'أُبلغ عن سؤال' || coalesce(' في مادة ' || nullif(btrim(NEW.subject), ''), '')
            || '، وأُوقف حتى يصححه صاحبه ويُراجَع التصحيح.',
        'question_report', NEW.id::text);
    RETURN NULL;
END
$$;

-- The owner's correction (submit_question_correction sets owner_responded_at with the proposal).
CREATE OR REPLACE FUNCTION public.record_question_correction_submitted() RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.record_question_moderation_event(NEW.id, 'owner_correction_submitted', '', NEW.proposed_snapshot,
                                                    coalesce(auth.uid(), NEW.owner_id));
    RETURN NULL;
END
$$;

REVOKE ALL ON FUNCTION public.refuse_own_question_report(), public.record_question_report_filed(),
    public.record_question_correction_submitted() FROM PUBLIC, anon, authenticated;

CREATE TRIGGER question_reports_refuse_own
    BEFORE INSERT ON public.question_reports
    FOR EACH ROW EXECUTE FUNCTION public.refuse_own_question_report();

CREATE TRIGGER question_reports_record_filed
    AFTER INSERT ON public.question_reports
    FOR EACH ROW EXECUTE FUNCTION public.record_question_report_filed();

CREATE TRIGGER question_reports_record_correction
    AFTER UPDATE ON public.question_reports
    FOR EACH ROW
    WHEN (NEW.owner_responded_at IS DISTINCT FROM OLD.owner_responded_at AND NEW.owner_responded_at IS NOT NULL
          AND NEW.proposed_snapshot IS NOT NULL)
    EXECUTE FUNCTION public.record_question_correction_submitted();

-- Reports filed before the history existed start it with what they hold.
INSERT INTO public.question_moderation_events (report_id, action, note, snapshot, actor_id, created_at)
SELECT r.id, 'reported', r.details, r.original_snapshot, r.reporter_id, r.created_at
  FROM public.question_reports r;
INSERT INTO public.question_moderation_events (report_id, action, note, snapshot, actor_id, created_at)
SELECT r.id, 'owner_correction_submitted', '', r.proposed_snapshot, r.owner_id, r.owner_responded_at
  FROM public.question_reports r
 WHERE r.owner_responded_at IS NOT NULL AND r.proposed_snapshot IS NOT NULL;
