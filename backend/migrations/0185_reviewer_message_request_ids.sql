-- A reviewer's message is recorded and told to the owner once per request the client makes, as a
-- support ticket is: the client names the message with a request id of its own, and a repeat with the
-- same id (an answer lost on the way back) answers as the first call did and changes nothing.

ALTER TABLE public.question_moderation_events ADD COLUMN client_request_id uuid;
CREATE UNIQUE INDEX question_moderation_events_client_request_idx
    ON public.question_moderation_events (actor_id, client_request_id) WHERE client_request_id IS NOT NULL;

DROP FUNCTION public.send_question_review_message(uuid, text);

CREATE FUNCTION public.send_question_review_message(p_report_id uuid, p_note text, p_request_id uuid DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_note text := public.trimmed_review_text(p_note);
    v_report public.question_reports;
BEGIN
    v_report := public.question_report_for_reviewer(p_report_id);
    IF v_report.owner_id IS NULL THEN
        RAISE EXCEPTION 'لا صاحب لهذا السؤال تُرسل إليه رسالة: إنه من أسئلة المصادر' USING ERRCODE = 'P0001';
    END IF;
    IF v_note = '' THEN
        RAISE EXCEPTION 'اكتب نص الرسالة لصاحب السؤال' USING ERRCODE = '22023';
    END IF;
    IF p_request_id IS NOT NULL THEN
        -- Two copies of one request arriving at once: the second waits and then finds the first.
        PERFORM pg_advisory_xact_lock(hashtextextended('send_question_review_message:' || auth.uid()::text
                                                       || ':' || p_request_id::text, 0));
        IF EXISTS (SELECT 1 FROM public.question_moderation_events e
                    WHERE e.actor_id = auth.uid() AND e.client_request_id = p_request_id) THEN
            RETURN;
        END IF;
    END IF;
    INSERT INTO public.question_moderation_events (report_id, action, note, snapshot, actor_id, client_request_id)
    VALUES (v_report.id, 'reviewer_message', v_note, NULL, auth.uid(), p_request_id);
    PERFORM public.create_user_notification(
        v_report.owner_id, 'question_reviewer_message', 'رسالة من مراجع الأسئلة', v_note,
        v_report.question_id, v_report.id::text);
END
$$;

REVOKE ALL ON FUNCTION public.send_question_review_message(uuid, text, uuid) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.send_question_review_message(uuid, text, uuid) TO authenticated, service_role;
