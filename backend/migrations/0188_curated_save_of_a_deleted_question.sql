-- A curated question deleted while it is being saved (another administrator's delete, or its source's,
-- committed between the save's look-up and its write) answers that the question is gone, instead of an
-- empty answer that reads as saved with nothing written. An id that names no question at all still adds
-- one, as before.
CREATE OR REPLACE FUNCTION public.admin_save_source_question(
    p_question_id text, p_source_code text, p_category text, p_difficulty text, p_unit text, p_text text,
    p_type text, p_options jsonb, p_correct text, p_review_status text DEFAULT 'published')
    RETURNS text
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_checked record;
    v_target record;
    v_id text;
BEGIN
    PERFORM public.require_admin_caller();
    PERFORM public.require_managed_source(p_source_code);
    SELECT * INTO v_checked FROM public.checked_source_question(jsonb_build_object(
        'category', p_category, 'difficulty', p_difficulty, 'unit', p_unit, 'text', p_text, 'type', p_type,
        'options', p_options, 'correct', p_correct));
    IF v_checked.problem IS NOT NULL THEN
        RAISE EXCEPTION '%', v_checked.problem USING ERRCODE = 'P0001';
    END IF;
    SELECT * INTO v_target FROM public.source_question_target(p_source_code, p_question_id);
    IF v_target.refused THEN
        RAISE EXCEPTION 'السؤال لا ينتمي إلى هذا المصدر' USING ERRCODE = '42501';
    END IF;
    v_id := public.write_source_question(p_source_code, v_target.target, v_checked.question);
    IF v_id IS NULL THEN
        RAISE EXCEPTION 'لم يعد هذا السؤال موجودًا: حُذف أثناء تعديله، فلم يُحفظ شيء' USING ERRCODE = 'PT404';
    END IF;
    PERFORM public.restamp_source_questions(p_source_code);
    RETURN v_id;
END
$$;
