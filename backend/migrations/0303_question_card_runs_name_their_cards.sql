-- A run of question cards records the cards it made, not only how many: a repeat of the run, answered with that
-- record, can then tell whether those cards still stand (the teacher may have deleted them since, and then asks for
-- them anew). The answer keeps its count.
--
-- Answers {"cards": <number of cards stored>, "card_ids": [<their ids, in order>]}; a repeat answers the first
-- call's record as it was stored (a run recorded before this change has no "card_ids").
CREATE OR REPLACE FUNCTION public.create_my_question_cards(p_cards jsonb, p_request_id uuid DEFAULT NULL)
    RETURNS jsonb
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
DECLARE
    max_cards constant integer := 500;
    max_entries constant integer := 5000;
    v_uid uuid := auth.uid();
    v_stored jsonb;
    v_item jsonb;
    v_card public.question_cards;
    v_count integer := 0;
    v_entries integer := 0;
    v_card_ids jsonb := '[]'::jsonb;
    v_result jsonb;
BEGIN
    IF v_uid IS NULL THEN
        RAISE EXCEPTION 'يجب تسجيل الدخول أولًا' USING ERRCODE = '42501';
    END IF;
    v_stored := public.claim_client_write_request(p_request_id, 'create_my_question_cards');
    IF v_stored IS NOT NULL THEN
        RETURN v_stored;
    END IF;
    IF NOT public.is_active_user() THEN
        RAISE EXCEPTION 'الحساب غير مفعل' USING ERRCODE = '42501';
    END IF;
    IF p_cards IS NULL OR jsonb_typeof(p_cards) <> 'array' OR jsonb_array_length(p_cards) = 0 THEN
        RAISE EXCEPTION 'لا توجد بطاقات للحفظ' USING ERRCODE = '22023';
    END IF;
    IF jsonb_array_length(p_cards) > max_cards THEN
        RAISE EXCEPTION 'عدد البطاقات أكبر من المسموح (%)', max_cards USING ERRCODE = '22023';
    END IF;

    FOR v_item IN SELECT value FROM jsonb_array_elements(p_cards) LOOP
        IF jsonb_typeof(v_item) <> 'object' OR jsonb_typeof(v_item -> 'card') <> 'object'
           OR jsonb_typeof(coalesce(v_item -> 'entries', '[]'::jsonb)) <> 'array' THEN
            RAISE EXCEPTION 'بيانات البطاقة غير صالحة' USING ERRCODE = '22023';
        END IF;
        v_entries := v_entries + jsonb_array_length(coalesce(v_item -> 'entries', '[]'::jsonb));
        IF v_entries > max_entries THEN
            RAISE EXCEPTION 'عدد عناصر البطاقات أكبر من المسموح (%)', max_entries USING ERRCODE = '22023';
        END IF;
        BEGIN
            v_card := jsonb_populate_record(NULL::public.question_cards, v_item -> 'card');
        EXCEPTION WHEN data_exception THEN
            RAISE EXCEPTION 'بيانات البطاقة غير صالحة' USING ERRCODE = '22023';
        END;
        IF coalesce(btrim(v_card.id), '') = '' OR v_card.stage IS NULL OR v_card.grade IS NULL
           OR v_card.period IS NULL OR v_card.subject IS NULL OR v_card.title IS NULL THEN
            RAISE EXCEPTION 'بيانات البطاقة ناقصة' USING ERRCODE = '22023';
        END IF;
        BEGIN
            INSERT INTO public.question_cards (id, owner_id, stage, grade, period, subject, letter, card_type,
                                               target_value, units, is_public, title, created_at, updated_at)
            VALUES (v_card.id, v_uid, v_card.stage, v_card.grade, v_card.period, v_card.subject,
                    coalesce(v_card.letter, ''), coalesce(v_card.card_type, 'letter'), v_card.target_value,
                    coalesce(v_card.units, '[]'::jsonb), false, v_card.title,
                    coalesce(v_card.created_at, localtimestamp), coalesce(v_card.updated_at, localtimestamp));
            INSERT INTO public.question_card_entries (id, card_id, question_id, subject, answer, sort_order)
            SELECT coalesce(nullif(btrim(e.id), ''), gen_random_uuid()::text), v_card.id, e.question_id, e.subject,
                   coalesce(e.answer, ''), e.sort_order
              FROM jsonb_populate_recordset(NULL::public.question_card_entries,
                                            coalesce(v_item -> 'entries', '[]'::jsonb)) e;
        EXCEPTION
            WHEN not_null_violation OR check_violation OR data_exception THEN
                RAISE EXCEPTION 'بيانات البطاقة أو أحد عناصرها غير صالحة' USING ERRCODE = '22023';
            WHEN unique_violation THEN
                RAISE EXCEPTION 'توجد بطاقة أو عنصر بطاقة محفوظ بالمعرف نفسه' USING ERRCODE = 'PT409';
        END;
        v_count := v_count + 1;
        v_card_ids := v_card_ids || to_jsonb(v_card.id);
    END LOOP;

    v_result := jsonb_build_object('cards', v_count, 'card_ids', v_card_ids);
    PERFORM public.record_client_write_result(p_request_id, v_result);
    RETURN v_result;
END
$$;
