-- The reviewers' procedures on reported questions: a decision, a message to the question's owner,
-- and the super administrator's exceptional approval of their own question when nobody else could
-- review it. Each checks the caller in SQL, records the step in the report's history and tells the
-- owner.
--
-- A decision locks the question and then the report (the owner's correction locks them in the same
-- order) without waiting: of two reviewers deciding at once, the second is refused with a clear
-- message instead of applying a second decision to a report that has just moved on.

------------------------------------------------------------------------------------------------
-- Internal helpers (not callable by clients)
------------------------------------------------------------------------------------------------
-- The report as the caller may review it, or an error: signed in, with review rights, the report
-- within their scope and not on their own question.
CREATE OR REPLACE FUNCTION public.question_report_for_reviewer(p_report_id uuid) RETURNS public.question_reports
    LANGUAGE plpgsql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_report public.question_reports;
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'لم يتم العثور على المستخدم الحالي' USING ERRCODE = '42501';
    END IF;
    IF NOT public.can_review_any_questions() THEN
        RAISE EXCEPTION 'لا توجد صلاحية لمراجعة الأسئلة لهذا الحساب' USING ERRCODE = '42501';
    END IF;
    SELECT r.* INTO v_report FROM public.question_reports r WHERE r.id = p_report_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'البلاغ غير موجود' USING ERRCODE = 'PT404';
    END IF;
    IF NOT public.can_review_question_scope(v_report.stage, v_report.grade, v_report.period, v_report.subject) THEN
        RAISE EXCEPTION 'هذا البلاغ خارج نطاق صلاحية المراجعة لديك' USING ERRCODE = '42501';
    END IF;
    IF v_report.owner_id = auth.uid() THEN
        RAISE EXCEPTION 'لا يمكنك مراجعة بلاغ على سؤال من إضافتك' USING ERRCODE = '42501';
    END IF;
    RETURN v_report;
END
$$;

-- Locks the report's question, then the report, and returns the report as it now stands.
CREATE OR REPLACE FUNCTION public.lock_question_report(p_report_id uuid) RETURNS public.question_reports
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_question_id text;
    v_report public.question_reports;
BEGIN
    SELECT r.question_id INTO v_question_id FROM public.question_reports r WHERE r.id = p_report_id;
    BEGIN
        -- NO KEY: a favourite or an event written meanwhile only needs the key to stay.
        PERFORM 1 FROM public.questions q WHERE q.id = v_question_id FOR NO KEY UPDATE NOWAIT;
        SELECT r.* INTO v_report FROM public.question_reports r WHERE r.id = p_report_id FOR NO KEY UPDATE NOWAIT;
    EXCEPTION WHEN lock_not_available THEN
        RAISE EXCEPTION 'يعمل شخص آخر على هذا البلاغ الآن. حدّث القائمة ثم حاول مرة أخرى.' USING ERRCODE = 'PT409';
    END;
    IF v_report.id IS NULL THEN
        RAISE EXCEPTION 'البلاغ غير موجود' USING ERRCODE = 'PT404';
    END IF;
    RETURN v_report;
END
$$;

-- The owner's proposal becomes the question's content, published again. A proposal stored by
-- submit_question_correction holds exactly unit, text, type, options, correct and image_path; a key
-- that is missing or unusable leaves that column as it is.
CREATE OR REPLACE FUNCTION public.apply_question_correction(p_report public.question_reports) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_proposal jsonb := p_report.proposed_snapshot;
BEGIN
    IF jsonb_typeof(v_proposal) IS DISTINCT FROM 'object' THEN
        RAISE EXCEPTION 'التصحيح المقترح غير صالح' USING ERRCODE = 'PT409';
    END IF;
    UPDATE public.questions q
       SET unit = coalesce(v_proposal ->> 'unit', q.unit),
           text = coalesce(v_proposal ->> 'text', q.text),
           type = CASE WHEN v_proposal ->> 'type' IN ('multiple_choice', 'true_false', 'fill_blank')
                       THEN v_proposal ->> 'type' ELSE q.type END,
           options = CASE WHEN jsonb_typeof(v_proposal -> 'options') = 'array'
                          THEN v_proposal -> 'options' ELSE q.options END,
           correct = CASE WHEN v_proposal ? 'correct' THEN v_proposal ->> 'correct' ELSE q.correct END,
           image_path = CASE WHEN v_proposal ? 'image_path' THEN v_proposal ->> 'image_path' ELSE q.image_path END,
           moderation_status = 'published',
           updated_at = localtimestamp
     WHERE q.id = p_report.question_id;
END
$$;

-- Whether anyone but p_user could review a question of this scope: another administrator (by row or
-- by the role in their app metadata), or another enabled moderator covering it.
CREATE OR REPLACE FUNCTION public.other_question_reviewer_exists(
    p_user uuid, p_stage text, p_grade text, p_period text, p_subject text
) RETURNS boolean
    LANGUAGE sql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT EXISTS (SELECT 1 FROM public.app_admins a WHERE a.user_id <> p_user)
        OR EXISTS (SELECT 1 FROM auth.users u
                   WHERE u.id <> p_user
                     AND public.normalized_role(u.raw_app_meta_data ->> 'role') IN ('admin', 'super_admin', 'owner'))
        OR EXISTS (SELECT 1 FROM public.question_moderators m
                   WHERE m.user_id <> p_user AND m.enabled
                     AND (m.role = 'general'
                          OR EXISTS (SELECT 1 FROM public.question_moderator_subjects s
                                       JOIN public.subjects_catalog c ON c.id = s.subject_catalog_id
                                      WHERE s.user_id = m.user_id
                                        AND (c.stage, c.grade, c.period, c.subject)
                                            = (p_stage, p_grade, p_period, p_subject))))
$$;

REVOKE ALL ON FUNCTION public.question_report_for_reviewer(uuid), public.lock_question_report(uuid),
    public.apply_question_correction(public.question_reports),
    public.other_question_reviewer_exists(uuid, text, text, text, text) FROM PUBLIC, anon, authenticated;

------------------------------------------------------------------------------------------------
-- A reviewer's decision
------------------------------------------------------------------------------------------------
-- approve_correction: only on a report awaiting review with a proposal; the note is optional.
-- request_changes, dismiss_report: only on an open report, with a note for the owner.
CREATE OR REPLACE FUNCTION public.review_question_report(p_report_id uuid, p_decision text, p_note text DEFAULT '')
    RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_caller uuid := auth.uid();
    v_note text := public.trimmed_review_text(p_note);
    v_report public.question_reports;
BEGIN
    IF p_decision IS NULL OR p_decision NOT IN ('approve_correction', 'request_changes', 'dismiss_report') THEN
        RAISE EXCEPTION 'قرار المراجعة غير معروف' USING ERRCODE = '22023';
    END IF;
    PERFORM public.question_report_for_reviewer(p_report_id);
    IF p_decision <> 'approve_correction' AND v_note = '' THEN
        RAISE EXCEPTION 'اكتب ملاحظة توضح سبب القرار لصاحب السؤال' USING ERRCODE = '22023';
    END IF;
    v_report := public.lock_question_report(p_report_id);

    IF p_decision = 'approve_correction' THEN
        IF v_report.status <> 'awaiting_review' OR v_report.proposed_snapshot IS NULL THEN
            RAISE EXCEPTION 'لا يمكن اعتماد التصحيح: البلاغ ليس بانتظار مراجعة تصحيح من صاحب السؤال'
                USING ERRCODE = 'PT409';
        END IF;
        PERFORM public.apply_question_correction(v_report);
        UPDATE public.question_reports
           SET status = 'resolved', reviewer_id = v_caller, reviewer_note = v_note, reviewed_at = now(),
               updated_at = now()
         WHERE id = v_report.id;
        PERFORM public.record_question_moderation_event(v_report.id, 'correction_approved', v_note,
                                                        v_report.proposed_snapshot, v_caller);
        PERFORM public.create_user_notification(
            v_report.owner_id, 'question_correction_approved', 'تم اعتماد تصحيح سؤالك',
            'اعتُمد تصحيحك وعاد السؤال إلى بنك الأسئلة.' || coalesce(' ملاحظة المراجع: ' || nullif(v_note, ''), ''),
            v_report.question_id, v_report.id::text);
        RETURN;
    END IF;

    IF NOT public.is_open_question_report_status(v_report.status) THEN
        RAISE EXCEPTION 'البلاغ مغلق، فلا يمكن اتخاذ قرار جديد فيه' USING ERRCODE = 'PT409';
    END IF;
    IF p_decision = 'request_changes' THEN
        UPDATE public.question_reports
           SET status = 'needs_changes', reviewer_id = v_caller, reviewer_note = v_note, reviewed_at = now(),
               updated_at = now()
         WHERE id = v_report.id;
        UPDATE public.questions SET moderation_status = 'needs_changes' WHERE id = v_report.question_id;
        PERFORM public.record_question_moderation_event(v_report.id, 'changes_requested', v_note,
                                                        v_report.proposed_snapshot, v_caller);
        PERFORM public.create_user_notification(
            v_report.owner_id, 'question_changes_requested', 'مطلوب تعديل إضافي على سؤالك',
            'ملاحظة المراجع: ' || v_note, v_report.question_id, v_report.id::text);
    ELSE
        UPDATE public.question_reports
           SET status = 'dismissed', reviewer_id = v_caller, reviewer_note = v_note, reviewed_at = now(),
               updated_at = now()
         WHERE id = v_report.id;
        UPDATE public.questions SET moderation_status = 'published' WHERE id = v_report.question_id;
        PERFORM public.record_question_moderation_event(v_report.id, 'report_dismissed', v_note, NULL, v_caller);
        PERFORM public.create_user_notification(
            v_report.owner_id, 'question_report_dismissed', 'رُفض البلاغ على سؤالك',
            'أعيد نشر سؤالك كما هو. ملاحظة المراجع: ' || v_note, v_report.question_id, v_report.id::text);
    END IF;
END
$$;

------------------------------------------------------------------------------------------------
-- A reviewer's message to the question's owner (in any status)
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.send_question_review_message(p_report_id uuid, p_note text) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_note text := public.trimmed_review_text(p_note);
    v_report public.question_reports;
BEGIN
    v_report := public.question_report_for_reviewer(p_report_id);
    IF v_note = '' THEN
        RAISE EXCEPTION 'اكتب نص الرسالة لصاحب السؤال' USING ERRCODE = '22023';
    END IF;
    PERFORM public.record_question_moderation_event(v_report.id, 'reviewer_message', v_note, NULL, auth.uid());
    PERFORM public.create_user_notification(
        v_report.owner_id, 'question_reviewer_message', 'رسالة من مراجع الأسئلة', v_note,
        v_report.question_id, v_report.id::text);
END
$$;

------------------------------------------------------------------------------------------------
-- The super administrator's exceptional approval of their own question
------------------------------------------------------------------------------------------------
-- True only for a super administrator who owns the reported question, while the report awaits
-- review with a proposal and no other administrator or enabled moderator could review it.
CREATE OR REPLACE FUNCTION public.can_self_override_question_report(p_report_id uuid) RETURNS boolean
    LANGUAGE sql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT coalesce((SELECT public.is_super_admin()
                            AND r.owner_id = auth.uid()
                            AND r.status = 'awaiting_review'
                            AND r.proposed_snapshot IS NOT NULL
                            AND NOT public.other_question_reviewer_exists(auth.uid(), r.stage, r.grade, r.period,
                                                                          r.subject)
                       FROM public.question_reports r
                      WHERE r.id = p_report_id),
                    false)
$$;

-- Re-checks everything can_self_override_question_report checks, then approves the correction and
-- keeps the reason in the report's history.
CREATE OR REPLACE FUNCTION public.self_override_question_report(p_report_id uuid, p_reason text) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_caller uuid := auth.uid();
    v_reason text := public.trimmed_review_text(p_reason);
    v_report public.question_reports;
BEGIN
    IF v_caller IS NULL THEN
        RAISE EXCEPTION 'لم يتم العثور على المستخدم الحالي' USING ERRCODE = '42501';
    END IF;
    IF NOT public.is_super_admin() THEN
        RAISE EXCEPTION 'الاعتماد الاستثنائي للمدير الأعلى وحده' USING ERRCODE = '42501';
    END IF;
    SELECT r.* INTO v_report FROM public.question_reports r WHERE r.id = p_report_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'البلاغ غير موجود' USING ERRCODE = 'PT404';
    END IF;
    IF v_report.owner_id IS DISTINCT FROM v_caller THEN
        RAISE EXCEPTION 'الاعتماد الاستثنائي لأسئلتك أنت فقط' USING ERRCODE = '42501';
    END IF;
    IF v_reason = '' THEN
        RAISE EXCEPTION 'اكتب سببًا واضحًا لاستخدام الاستثناء' USING ERRCODE = '22023';
    END IF;
    v_report := public.lock_question_report(p_report_id);
    IF v_report.status <> 'awaiting_review' OR v_report.proposed_snapshot IS NULL THEN
        RAISE EXCEPTION 'لا يمكن اعتماد التصحيح: البلاغ ليس بانتظار مراجعة تصحيح من صاحب السؤال'
            USING ERRCODE = 'PT409';
    END IF;
    IF public.other_question_reviewer_exists(v_caller, v_report.stage, v_report.grade, v_report.period,
                                             v_report.subject) THEN
        RAISE EXCEPTION 'لا يمكن الاعتماد الذاتي ما دام يوجد مدير أو مشرف آخر مؤهل لمراجعة هذا السؤال.'
            USING ERRCODE = '42501';
    END IF;

    PERFORM public.apply_question_correction(v_report);
    UPDATE public.question_reports
       SET status = 'resolved', reviewer_id = v_caller, reviewer_note = v_reason, reviewed_at = now(),
           updated_at = now()
     WHERE id = v_report.id;
    PERFORM public.record_question_moderation_event(
        v_report.id, 'correction_approved', 'اعتماد ذاتي استثنائي من المدير الأعلى. السبب: ' || v_reason,
        v_report.proposed_snapshot, v_caller);
END
$$;

REVOKE ALL ON FUNCTION public.review_question_report(uuid, text, text),
    public.send_question_review_message(uuid, text), public.can_self_override_question_report(uuid),
    public.self_override_question_report(uuid, text) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.review_question_report(uuid, text, text),
    public.send_question_review_message(uuid, text), public.can_self_override_question_report(uuid),
    public.self_override_question_report(uuid, text) TO authenticated, service_role;
