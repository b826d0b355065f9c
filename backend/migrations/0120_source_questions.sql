-- The curated questions of managed question sources: rows of questions whose source_type is the
-- source's code. Administrators read them through the table and write them only through the four
-- procedures below, which re-check every question's structure, keep each write inside its source,
-- and store the rows active, public and published, with no owner: nobody's own bank or backup holds
-- them, and no teacher can edit them.

ALTER TABLE public.questions ADD COLUMN source_difficulty text NOT NULL DEFAULT 'medium';

-- Only a teacher's own question needs an owner.
ALTER TABLE public.questions ALTER COLUMN owner_id DROP NOT NULL;
ALTER TABLE public.questions
    ADD CONSTRAINT questions_own_bank_owned CHECK (owner_id IS NOT NULL OR source_type <> 'my');

-- Curated questions already stored belonged to whichever administrator wrote them.
UPDATE public.questions SET owner_id = NULL WHERE source_type <> 'my' AND owner_id IS NOT NULL;

CREATE POLICY questions_select_curated_admin ON public.questions
    FOR SELECT TO authenticated
    USING (source_type <> 'my' AND (SELECT public.is_admin()));

-- Two questions of one source are duplicates when their categories and texts match once trimmed and
-- lower-cased. The key is hashed so that a long text never outgrows an index entry.
CREATE OR REPLACE FUNCTION public.source_question_key(p_category text, p_text text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = ''
AS $$
    SELECT md5(char_length(c)::text || ':' || c || t)
    FROM (SELECT lower(regexp_replace(coalesce(p_category, ''), '^[[:space:]]+|[[:space:]]+$', '', 'g')) AS c,
                 lower(regexp_replace(coalesce(p_text, ''), '^[[:space:]]+|[[:space:]]+$', '', 'g')) AS t) k
$$;

CREATE INDEX questions_source_duplicate_idx
    ON public.questions (source_type, public.source_question_key(source_category, text))
    WHERE source_type <> 'my';

-- Deleting a question also clears every user's no-repeat log of it, found by question id.
CREATE INDEX user_question_usage_question_idx ON public.user_question_usage (question_id);

------------------------------------------------------------------------------------------------
-- Helpers (not callable by clients)
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.source_has_managed_content(p_code text) RETURNS boolean
    LANGUAGE sql STABLE
    SET search_path = ''
AS $$
    SELECT p_code IS NOT NULL
       AND p_code NOT IN ('my', 'my_fav', 'bank')
       AND EXISTS (SELECT 1 FROM public.question_sources s
                   WHERE s.code = p_code
                     AND s.source_type NOT IN ('personal', 'favorites', 'bank', 'aggregate'))
$$;

CREATE OR REPLACE FUNCTION public.require_managed_source(p_code text) RETURNS void
    LANGUAGE plpgsql STABLE
    SET search_path = ''
AS $$
BEGIN
    IF NOT public.source_has_managed_content(p_code) THEN
        RAISE EXCEPTION 'مصدر الأسئلة غير موجود أو لا يدير أسئلة خاصة به' USING ERRCODE = 'P0001';
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION public.require_admin_caller() RETURNS void
    LANGUAGE plpgsql STABLE
    SET search_path = ''
AS $$
BEGIN
    IF NOT public.is_admin() THEN
        RAISE EXCEPTION 'هذه العملية متاحة للمسؤولين فقط' USING ERRCODE = '42501';
    END IF;
END
$$;

-- Checks one curated question and returns it as stored (trimmed texts, rebuilt options), or the
-- Arabic reason it cannot be stored. The fields are those of an import row.
CREATE OR REPLACE FUNCTION public.checked_source_question(p_question jsonb, OUT problem text, OUT question jsonb)
    LANGUAGE plpgsql IMMUTABLE
    SET search_path = ''
AS $$
DECLARE
    v_category text := public.trimmed_review_text(p_question ->> 'category');
    v_difficulty text := public.trimmed_review_text(p_question ->> 'difficulty');
    v_unit text := public.trimmed_review_text(p_question ->> 'unit');
    v_text text := public.trimmed_review_text(p_question ->> 'text');
    v_type text := public.trimmed_review_text(p_question ->> 'type');
    v_correct text := public.trimmed_review_text(p_question ->> 'correct');
    v_options jsonb := p_question -> 'options';
    v_stored jsonb := '[]'::jsonb;
    v_option jsonb;
    v_option_text text;
    v_correct_count integer := 0;
    v_correct_text text;
    v_position integer := 0;
BEGIN
    IF v_type NOT IN ('multiple_choice', 'true_false', 'fill_blank') THEN
        problem := 'نوع السؤال غير معروف';
    ELSIF v_difficulty NOT IN ('easy', 'medium', 'hard') THEN
        problem := 'مستوى الصعوبة غير معروف';
    ELSIF v_text = '' THEN
        problem := 'نص السؤال مطلوب';
    ELSIF v_category = '' THEN
        problem := 'مجال السؤال مطلوب';
    ELSIF v_correct = '' THEN
        problem := 'الإجابة الصحيحة مطلوبة';
    ELSIF v_type <> 'fill_blank' AND jsonb_typeof(v_options) IS DISTINCT FROM 'array' THEN
        problem := 'خيارات السؤال غير صالحة';
    END IF;
    IF problem IS NOT NULL THEN
        RETURN;
    END IF;

    IF v_type = 'multiple_choice' THEN
        IF jsonb_array_length(v_options) NOT BETWEEN 2 AND 4 THEN
            problem := 'الاختيار من متعدد يحتاج من خيارين إلى أربعة خيارات';
            RETURN;
        END IF;
        FOR v_option IN SELECT value FROM jsonb_array_elements(v_options) LOOP
            v_position := v_position + 1;
            v_option_text := public.trimmed_review_text(v_option ->> 'text');
            IF jsonb_typeof(v_option) IS DISTINCT FROM 'object' OR v_option_text = '' THEN
                problem := 'خيارات السؤال غير صالحة';
                RETURN;
            END IF;
            IF v_option -> 'is_correct' = 'true'::jsonb THEN
                v_correct_count := v_correct_count + 1;
                v_correct_text := v_option_text;
            END IF;
            v_stored := v_stored || jsonb_build_array(jsonb_build_object(
                'id', coalesce(nullif(public.trimmed_review_text(v_option ->> 'id'), ''), 'opt_' || v_position),
                'text', v_option_text,
                'is_correct', v_option -> 'is_correct' = 'true'::jsonb));
        END LOOP;
        IF v_correct_count <> 1 THEN
            problem := 'يجب تحديد خيار صحيح واحد';
        ELSIF v_correct_text <> v_correct THEN
            problem := 'الإجابة الصحيحة لا تطابق نص الخيار الصحيح';
        END IF;
    ELSIF v_type = 'true_false' THEN
        IF v_correct NOT IN ('صح', 'خطأ') THEN
            problem := 'إجابة الصح والخطأ يجب أن تكون صح أو خطأ';
        ELSIF jsonb_array_length(v_options) <> 2
              OR v_options -> 0 ->> 'id' IS DISTINCT FROM 'true' OR v_options -> 0 ->> 'text' IS DISTINCT FROM 'صح'
              OR v_options -> 1 ->> 'id' IS DISTINCT FROM 'false' OR v_options -> 1 ->> 'text' IS DISTINCT FROM 'خطأ'
              OR (v_options -> 0 -> 'is_correct' = 'true'::jsonb) IS DISTINCT FROM (v_correct = 'صح')
              OR (v_options -> 1 -> 'is_correct' = 'true'::jsonb) IS DISTINCT FROM (v_correct = 'خطأ') THEN
            problem := 'خيارا الصح والخطأ غير صالحين';
        ELSE
            v_stored := jsonb_build_array(
                jsonb_build_object('id', 'true', 'text', 'صح', 'is_correct', v_correct = 'صح'),
                jsonb_build_object('id', 'false', 'text', 'خطأ', 'is_correct', v_correct = 'خطأ'));
        END IF;
    END IF;
    IF problem IS NOT NULL THEN
        RETURN;
    END IF;

    question := jsonb_build_object('category', v_category, 'difficulty', v_difficulty, 'unit', v_unit,
                                   'text', v_text, 'type', v_type, 'options', v_stored, 'correct', v_correct);
END
$$;

-- Writes a checked question: over the given row of the source, or as a new row. Returns its id.
CREATE OR REPLACE FUNCTION public.write_source_question(p_source_code text, p_id text, p_question jsonb)
    RETURNS text
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
DECLARE
    v_id text;
BEGIN
    IF p_id IS NOT NULL THEN
        UPDATE public.questions
        SET source_category = p_question ->> 'category', source_difficulty = p_question ->> 'difficulty',
            unit = p_question ->> 'unit', text = p_question ->> 'text', type = p_question ->> 'type',
            options = p_question -> 'options', correct = p_question ->> 'correct',
            owner_id = NULL, is_public = true, is_active = true, moderation_status = 'published',
            source_review_status = 'published', updated_at = localtimestamp
        WHERE id = p_id AND source_type = p_source_code
        RETURNING id INTO v_id;
        RETURN v_id;
    END IF;
    INSERT INTO public.questions (id, owner_id, source_type, is_public, source_category, source_difficulty, unit,
                                  text, type, options, correct, is_active, moderation_status,
                                  source_review_status)
    VALUES (gen_random_uuid()::text, NULL, p_source_code, true, p_question ->> 'category',
            p_question ->> 'difficulty', p_question ->> 'unit', p_question ->> 'text', p_question ->> 'type',
            p_question -> 'options', p_question ->> 'correct', true, 'published', 'published')
    RETURNING id INTO v_id;
    RETURN v_id;
END
$$;

-- Which existing row an id names: the row of this source, none (unknown: a new question), or
-- refused (another source's or a teacher's question).
CREATE OR REPLACE FUNCTION public.source_question_target(p_source_code text, p_id text, OUT target text,
                                                         OUT refused boolean)
    LANGUAGE plpgsql STABLE
    SET search_path = ''
AS $$
DECLARE
    v_source text;
BEGIN
    refused := false;
    IF nullif(public.trimmed_review_text(p_id), '') IS NULL THEN
        RETURN;
    END IF;
    SELECT q.source_type INTO v_source FROM public.questions q WHERE q.id = public.trimmed_review_text(p_id);
    IF NOT FOUND THEN
        RETURN;
    END IF;
    IF v_source = p_source_code THEN
        target := public.trimmed_review_text(p_id);
    ELSE
        refused := true;
    END IF;
END
$$;

REVOKE ALL ON FUNCTION public.source_has_managed_content(text),
    public.require_managed_source(text), public.require_admin_caller(), public.checked_source_question(jsonb),
    public.write_source_question(text, text, jsonb), public.source_question_target(text, text)
    FROM PUBLIC, anon, authenticated;
-- The duplicate index evaluates the key for whoever writes a question.
GRANT EXECUTE ON FUNCTION public.source_question_key(text, text) TO anon, authenticated, service_role;

------------------------------------------------------------------------------------------------
-- The four procedures
------------------------------------------------------------------------------------------------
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
    PERFORM public.restamp_source_questions(p_source_code);
    RETURN v_id;
END
$$;

CREATE OR REPLACE FUNCTION public.admin_delete_source_question(p_question_id text) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_source text;
BEGIN
    PERFORM public.require_admin_caller();
    SELECT q.source_type INTO v_source FROM public.questions q WHERE q.id = p_question_id FOR UPDATE;
    IF NOT FOUND OR NOT public.source_has_managed_content(v_source) THEN
        RAISE EXCEPTION 'السؤال غير موجود في أسئلة المصادر المُدارة' USING ERRCODE = 'P0001';
    END IF;
    DELETE FROM public.questions WHERE id = p_question_id;
    DELETE FROM public.user_question_usage WHERE question_id = p_question_id;
END
$$;

CREATE OR REPLACE FUNCTION public.admin_delete_all_source_questions(p_source_code text) RETURNS integer
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_ids text[];
BEGIN
    PERFORM public.require_admin_caller();
    PERFORM public.require_managed_source(p_source_code);
    WITH deleted AS (
        DELETE FROM public.questions WHERE source_type = p_source_code RETURNING id
    )
    SELECT coalesce(array_agg(id), '{}') INTO v_ids FROM deleted;
    DELETE FROM public.user_question_usage WHERE question_id = ANY (v_ids);
    RETURN cardinality(v_ids);
END
$$;

-- One call, one transaction. A row that cannot be stored adds "الصف N: reason" to errors and the
-- others go on. A row naming a question of this source updates it; a new row that duplicates a
-- question of the source (earlier rows of this call included) replaces it or is skipped.
CREATE OR REPLACE FUNCTION public.admin_import_source_questions(p_source_code text, p_rows jsonb,
                                                                p_replace_duplicates boolean DEFAULT false)
    RETURNS jsonb
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_row jsonb;
    v_index integer := 0;
    v_label text;
    v_checked record;
    v_target record;
    v_duplicate text;
    v_imported integer := 0;
    v_replaced integer := 0;
    v_skipped integer := 0;
    v_errors text[] := '{}';
BEGIN
    PERFORM public.require_admin_caller();
    PERFORM public.require_managed_source(p_source_code);
    IF jsonb_typeof(p_rows) IS DISTINCT FROM 'array' THEN
        RAISE EXCEPTION 'صفوف الاستيراد يجب أن تكون قائمة' USING ERRCODE = '22023';
    END IF;

    FOR v_row IN SELECT value FROM jsonb_array_elements(p_rows) LOOP
        v_index := v_index + 1;
        v_label := 'الصف ' || CASE WHEN jsonb_typeof(v_row -> 'row_number') = 'number'
                                   THEN (v_row ->> 'row_number') ELSE v_index::text END || ': ';
        IF jsonb_typeof(v_row) IS DISTINCT FROM 'object' THEN
            v_errors := v_errors || (v_label || 'صف الاستيراد غير صالح');
            CONTINUE;
        END IF;
        SELECT * INTO v_checked FROM public.checked_source_question(v_row);
        IF v_checked.problem IS NOT NULL THEN
            v_errors := v_errors || (v_label || v_checked.problem);
            CONTINUE;
        END IF;
        SELECT * INTO v_target FROM public.source_question_target(p_source_code, v_row ->> 'question_id');
        IF v_target.refused THEN
            v_errors := v_errors || (v_label || 'معرف السؤال لا ينتمي إلى هذا المصدر');
            CONTINUE;
        END IF;
        IF v_target.target IS NOT NULL THEN
            PERFORM public.write_source_question(p_source_code, v_target.target, v_checked.question);
            v_replaced := v_replaced + 1;
            CONTINUE;
        END IF;

        SELECT q.id INTO v_duplicate FROM public.questions q
        WHERE q.source_type = p_source_code AND q.source_type <> 'my'
          AND public.source_question_key(q.source_category, q.text)
              = public.source_question_key(v_checked.question ->> 'category', v_checked.question ->> 'text')
        ORDER BY q.created_at, q.id
        LIMIT 1;
        IF v_duplicate IS NULL THEN
            PERFORM public.write_source_question(p_source_code, NULL, v_checked.question);
            v_imported := v_imported + 1;
        ELSIF p_replace_duplicates THEN
            PERFORM public.write_source_question(p_source_code, v_duplicate, v_checked.question);
            v_replaced := v_replaced + 1;
        ELSE
            v_skipped := v_skipped + 1;
        END IF;
    END LOOP;

    PERFORM public.restamp_source_questions(p_source_code);
    RETURN jsonb_build_object('imported_count', v_imported, 'replaced_count', v_replaced,
                              'skipped_count', v_skipped, 'errors', to_jsonb(v_errors));
END
$$;

REVOKE ALL ON FUNCTION
    public.admin_save_source_question(text, text, text, text, text, text, text, jsonb, text, text),
    public.admin_delete_source_question(text),
    public.admin_delete_all_source_questions(text),
    public.admin_import_source_questions(text, jsonb, boolean)
    FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION
    public.admin_save_source_question(text, text, text, text, text, text, text, jsonb, text, text),
    public.admin_delete_source_question(text),
    public.admin_delete_all_source_questions(text),
    public.admin_import_source_questions(text, jsonb, boolean)
    TO authenticated, service_role;

------------------------------------------------------------------------------------------------
-- Reports: a curated question has no owner who could correct it, so it cannot be reported
------------------------------------------------------------------------------------------------
CREATE OR REPLACE FUNCTION public.refuse_own_question_report() RETURNS trigger
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF NEW.owner_id IS NULL THEN
        RAISE EXCEPTION 'لا يمكن الإبلاغ عن هذا السؤال: ليس له صاحب يصححه' USING ERRCODE = 'P0001';
    END IF;
    IF NEW.owner_id = NEW.reporter_id THEN
        RAISE EXCEPTION 'لا يمكنك الإبلاغ عن سؤال من إضافتك' USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END
$$;
