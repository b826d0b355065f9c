-- Reports on curated questions. A curated question has no owner to correct it, so its report skips
-- that step: it is filed awaiting review, the question leaves the games at once, and only
-- administrators (who keep the sources) read and decide it. Approving the report keeps the question
-- out of the games (switched off, until an administrator saves it again); dismissing it publishes the
-- question again. Asking an owner for changes, or writing to one, has nobody to reach.

CREATE OR REPLACE FUNCTION public.refuse_own_question_report() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF NEW.owner_id IS NULL THEN
        NEW.status := 'awaiting_review';
        RETURN NEW;
    END IF;
    IF NEW.owner_id = NEW.reporter_id THEN
        RAISE EXCEPTION 'لا يمكنك الإبلاغ عن سؤال من إضافتك' USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION public.refuse_own_question_report() FROM PUBLIC, anon, authenticated;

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
        CASE WHEN NEW.owner_id IS NULL
             THEN 'أُبلغ عن سؤال من أسئلة المصادر' || coalesce(' في مادة ' || nullif(btrim(NEW.subject), ''), '')
                  || '، وأُوقف حتى يراجعه المسؤولون.'
             ELSE 'أُبلغ عن سؤال' || coalesce(' في مادة ' || nullif(btrim(NEW.subject), ''), '')
                  || '، وأُوقف حتى يصححه صاحبه ويُراجَع التصحيح.'
        END,
        'question_report', NEW.id::text);
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION public.record_question_report_filed() FROM PUBLIC, anon, authenticated;

DROP POLICY question_reports_select_review_scope ON public.question_reports;
CREATE POLICY question_reports_select_review_scope ON public.question_reports
    FOR SELECT TO authenticated
    USING ((SELECT public.is_admin())
           OR (owner_id IS NOT NULL
               AND ((SELECT public.is_general_question_moderator())
                    OR (stage, grade, period, subject) IN (SELECT s.stage, s.grade, s.period, s.subject
                                                             FROM public.my_question_review_subjects() s))));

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
    IF v_report.owner_id IS NULL AND NOT public.is_admin() THEN
        RAISE EXCEPTION 'بلاغات أسئلة المصادر يراجعها المسؤولون' USING ERRCODE = '42501';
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
REVOKE ALL ON FUNCTION public.question_report_for_reviewer(uuid) FROM PUBLIC, anon, authenticated;

-- As in 0091, with the curated question's two decisions.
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
    v_report := public.question_report_for_reviewer(p_report_id);
    IF v_report.owner_id IS NULL AND p_decision = 'request_changes' THEN
        RAISE EXCEPTION 'لا صاحب لهذا السؤال يعدّله: اعتمد البلاغ لإيقاف السؤال أو ارفضه لإعادة نشره'
            USING ERRCODE = 'P0001';
    END IF;
    IF p_decision <> 'approve_correction' AND v_note = '' THEN
        RAISE EXCEPTION 'اكتب ملاحظة توضح سبب القرار لصاحب السؤال' USING ERRCODE = '22023';
    END IF;
    v_report := public.lock_question_report(p_report_id);

    IF p_decision = 'approve_correction' AND v_report.owner_id IS NULL THEN
        IF NOT public.is_open_question_report_status(v_report.status) THEN
            RAISE EXCEPTION 'البلاغ مغلق، فلا يمكن اتخاذ قرار جديد فيه' USING ERRCODE = 'PT409';
        END IF;
        UPDATE public.questions
           SET is_active = false, source_review_status = 'withdrawn', moderation_status = 'published'
         WHERE id = v_report.question_id;
        UPDATE public.question_reports
           SET status = 'resolved', reviewer_id = v_caller, reviewer_note = v_note, reviewed_at = now(),
               updated_at = now()
         WHERE id = v_report.id;
        PERFORM public.record_question_moderation_event(v_report.id, 'correction_approved', v_note, NULL, v_caller);
        RETURN;
    END IF;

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
        IF v_report.owner_id IS NOT NULL THEN
            PERFORM public.create_user_notification(
                v_report.owner_id, 'question_report_dismissed', 'رُفض البلاغ على سؤالك',
                'أعيد نشر سؤالك كما هو. ملاحظة المراجع: ' || v_note, v_report.question_id, v_report.id::text);
        END IF;
    END IF;
END
$$;
