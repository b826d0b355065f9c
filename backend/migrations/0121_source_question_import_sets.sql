-- The import of a source's questions, rewritten to work on all rows at once instead of row by row:
-- the rows are checked, matched to their targets and duplicates, and written in one statement.
-- Results are those of the row-by-row version: the same "الصف N: …" lines, counts and stored rows,
-- with each row still seeing what the rows before it wrote (an update by id that changes a
-- question's category or text changes which later rows duplicate it).

-- Whether a character (by its code) may be one that [[:space:]] matches: every such character of
-- any locale, and some more, which only cost the exact test below.
CREATE OR REPLACE FUNCTION public.import_space_candidate(p_code integer) RETURNS boolean
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT p_code <= 32 OR p_code IN (133, 160, 5760, 6158, 12288, 65279) OR p_code BETWEEN 8192 AND 8287
$$;
REVOKE ALL ON FUNCTION public.import_space_candidate(integer) FROM PUBLIC, anon, authenticated;

-- trimmed_review_text as an expression the planner can inline (no SET clause, one SELECT): only a
-- value whose first or last character may be a space goes through the regular expression.
CREATE OR REPLACE FUNCTION public.import_trimmed_text(p_text text) RETURNS text
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE
        WHEN p_text IS NULL OR p_text = '' THEN ''
        WHEN public.import_space_candidate(pg_catalog.ascii(p_text))
             OR public.import_space_candidate(pg_catalog.ascii(pg_catalog.right(p_text, 1)))
            THEN pg_catalog.regexp_replace(p_text, '^[[:space:]]+|[[:space:]]+$', '', 'g')
        ELSE p_text
    END
$$;
REVOKE ALL ON FUNCTION public.import_trimmed_text(text) FROM PUBLIC, anon, authenticated;

-- The candidates must include every character this database counts as a space (its ctype decides).
DO $$
DECLARE
    v_missing text;
BEGIN
    SELECT string_agg(to_hex(c), ', ') INTO v_missing
    FROM generate_series(1, 65533) c
    WHERE (c < 55296 OR c > 57343) AND chr(c) ~ '^[[:space:]]$' AND NOT public.import_space_candidate(c);
    IF v_missing IS NOT NULL THEN
        RAISE EXCEPTION 'import_space_candidate misses the spaces %', v_missing;
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION public.admin_import_source_questions(p_source_code text, p_rows jsonb,
                                                                p_replace_duplicates boolean DEFAULT false)
    RETURNS jsonb
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
    -- The planner cannot know how many rows the array holds, and would loop over the row sets as if
    -- they were a handful; the stored questions are reached through their indexes all at once. Which
    -- makes the plan look costly enough to be compiled, taking longer than running it.
    SET enable_nestloop = off
    SET jit = off
AS $$
DECLARE
    v_result jsonb;
BEGIN
    PERFORM public.require_admin_caller();
    PERFORM public.require_managed_source(p_source_code);
    IF jsonb_typeof(p_rows) IS DISTINCT FROM 'array' THEN
        RAISE EXCEPTION 'صفوف الاستيراد يجب أن تكون قائمة' USING ERRCODE = '22023';
    END IF;

    WITH raw AS MATERIALIZED (
        SELECT e.ordinality::integer AS ord,
               CASE WHEN jsonb_typeof(e.value -> 'row_number') = 'number' THEN e.value ->> 'row_number' END
                   AS row_number,
               jsonb_typeof(e.value) = 'object' AS is_object,
               e.value ->> 'category' AS category, e.value ->> 'difficulty' AS difficulty, e.value ->> 'unit' AS unit,
               e.value ->> 'text' AS text, e.value ->> 'type' AS type, e.value ->> 'correct' AS correct,
               e.value ->> 'question_id' AS question_id,
               CASE WHEN jsonb_typeof(e.value -> 'options') = 'array' THEN e.value -> 'options' END AS options
        FROM jsonb_array_elements(p_rows) WITH ORDINALITY AS e
    ),
    input AS MATERIALIZED (
        SELECT r.ord, 'الصف ' || coalesce(r.row_number, r.ord::text) || ': ' AS label, r.is_object,
               public.import_trimmed_text(r.category) AS category,
               public.import_trimmed_text(r.difficulty) AS difficulty,
               public.import_trimmed_text(r.unit) AS unit,
               public.import_trimmed_text(r.text) AS text,
               public.import_trimmed_text(r.type) AS type,
               public.import_trimmed_text(r.correct) AS correct,
               public.import_trimmed_text(r.question_id) AS question_id,
               r.options
        FROM raw r
    ),
    -- The options of multiple-choice rows that have two to four of them, as checked_source_question reads them.
    choices AS MATERIALIZED (
        SELECT i.ord,
               bool_or(jsonb_typeof(o.value) IS DISTINCT FROM 'object'
                       OR public.import_trimmed_text(o.value ->> 'text') = '') AS broken,
               count(*) FILTER (WHERE o.value -> 'is_correct' = 'true'::jsonb) AS correct_count,
               max(public.import_trimmed_text(o.value ->> 'text'))
                   FILTER (WHERE o.value -> 'is_correct' = 'true'::jsonb) AS correct_text,
               jsonb_agg(jsonb_build_object(
                   'id', coalesce(nullif(public.import_trimmed_text(o.value ->> 'id'), ''), 'opt_' || o.ordinality),
                   'text', public.import_trimmed_text(o.value ->> 'text'),
                   'is_correct', o.value -> 'is_correct' = 'true'::jsonb) ORDER BY o.ordinality) AS stored
        FROM input i, jsonb_array_elements(i.options) WITH ORDINALITY AS o
        WHERE i.is_object AND i.type = 'multiple_choice' AND i.options IS NOT NULL
        GROUP BY i.ord
    ),
    checked AS MATERIALIZED (
        SELECT i.ord, i.label, i.category, i.difficulty, i.unit, i.text, i.type, i.correct, i.question_id,
               CASE
                   WHEN NOT i.is_object THEN 'صف الاستيراد غير صالح'
                   WHEN i.type NOT IN ('multiple_choice', 'true_false', 'fill_blank') THEN 'نوع السؤال غير معروف'
                   WHEN i.difficulty NOT IN ('easy', 'medium', 'hard') THEN 'مستوى الصعوبة غير معروف'
                   WHEN i.text = '' THEN 'نص السؤال مطلوب'
                   WHEN i.category = '' THEN 'مجال السؤال مطلوب'
                   WHEN i.correct = '' THEN 'الإجابة الصحيحة مطلوبة'
                   WHEN i.type <> 'fill_blank' AND i.options IS NULL THEN 'خيارات السؤال غير صالحة'
                   WHEN i.type = 'multiple_choice' AND jsonb_array_length(i.options) NOT BETWEEN 2 AND 4
                       THEN 'الاختيار من متعدد يحتاج من خيارين إلى أربعة خيارات'
                   WHEN i.type = 'multiple_choice' AND c.broken THEN 'خيارات السؤال غير صالحة'
                   WHEN i.type = 'multiple_choice' AND c.correct_count <> 1 THEN 'يجب تحديد خيار صحيح واحد'
                   WHEN i.type = 'multiple_choice' AND c.correct_text <> i.correct
                       THEN 'الإجابة الصحيحة لا تطابق نص الخيار الصحيح'
                   WHEN i.type = 'true_false' AND i.correct NOT IN ('صح', 'خطأ')
                       THEN 'إجابة الصح والخطأ يجب أن تكون صح أو خطأ'
                   WHEN i.type = 'true_false'
                        AND (jsonb_array_length(i.options) <> 2
                             OR i.options -> 0 ->> 'id' IS DISTINCT FROM 'true'
                             OR i.options -> 0 ->> 'text' IS DISTINCT FROM 'صح'
                             OR i.options -> 1 ->> 'id' IS DISTINCT FROM 'false'
                             OR i.options -> 1 ->> 'text' IS DISTINCT FROM 'خطأ'
                             OR (i.options -> 0 -> 'is_correct' = 'true'::jsonb) IS DISTINCT FROM (i.correct = 'صح')
                             OR (i.options -> 1 -> 'is_correct' = 'true'::jsonb) IS DISTINCT FROM (i.correct = 'خطأ'))
                       THEN 'خيارا الصح والخطأ غير صالحين'
               END AS problem,
               CASE i.type
                   WHEN 'multiple_choice' THEN c.stored
                   WHEN 'true_false' THEN jsonb_build_array(
                       jsonb_build_object('id', 'true', 'text', 'صح', 'is_correct', i.correct = 'صح'),
                       jsonb_build_object('id', 'false', 'text', 'خطأ', 'is_correct', i.correct = 'خطأ'))
                   ELSE '[]'::jsonb
               END AS options,
               -- source_question_key of the trimmed texts, which it would trim again to the same.
               md5(char_length(lower(i.category))::text || ':' || lower(i.category) || lower(i.text)) AS key
        FROM input i
        LEFT JOIN choices c ON c.ord = i.ord
    ),
    -- The stored questions that valid rows name by id, found in one pass over the index.
    named AS MATERIALIZED (
        SELECT q.id, q.source_type, q.created_at
        FROM public.questions q
        WHERE q.id = ANY ((SELECT array_agg(DISTINCT c.question_id) FROM checked c
                           WHERE c.problem IS NULL AND c.question_id <> '')::text[])
    ),
    -- Each valid row's target: an existing question by id (this source's, else refused), or none.
    classified AS MATERIALIZED (
        SELECT c.ord, c.label, c.key,
               CASE
                   WHEN c.problem IS NOT NULL THEN c.problem
                   WHEN q.source_type <> p_source_code THEN 'معرف السؤال لا ينتمي إلى هذا المصدر'
               END AS problem,
               CASE WHEN c.problem IS NULL AND q.source_type = p_source_code THEN q.id END AS target,
               q.created_at AS target_created_at
        FROM checked c
        LEFT JOIN named q ON c.problem IS NULL AND q.id = c.question_id
    ),
    updates AS MATERIALIZED (
        SELECT ord, target, target_created_at, key, lead(ord) OVER (PARTITION BY target ORDER BY ord) AS next_ord
        FROM classified
        WHERE problem IS NULL AND target IS NOT NULL
    ),
    fresh AS MATERIALIZED (
        SELECT ord, key FROM classified WHERE problem IS NULL AND target IS NULL
    ),
    -- The stored questions of the source that share a key with a new row, in one pass over the index.
    keyed AS MATERIALIZED (
        SELECT q.id, q.created_at, public.source_question_key(q.source_category, q.text) AS key
        FROM public.questions q
        WHERE q.source_type = p_source_code AND q.source_type <> 'my'
          AND public.source_question_key(q.source_category, q.text)
              = ANY ((SELECT array_agg(DISTINCT f.key) FROM fresh f)::text[])
    ),
    -- The stored questions each new row finds as duplicates when its turn comes: those that still
    -- have their own key (no update by id before the row), and those an earlier update by id gave
    -- the row's key (and no later update before the row took away again).
    candidates AS (
        SELECT f.ord, k.id, k.created_at
        FROM fresh f
        JOIN keyed k ON k.key = f.key
        WHERE NOT EXISTS (SELECT 1 FROM updates u WHERE u.target = k.id AND u.ord < f.ord)
        UNION ALL
        SELECT f.ord, u.target, u.target_created_at
        FROM fresh f
        JOIN updates u ON u.key = f.key AND u.ord < f.ord AND (u.next_ord IS NULL OR u.next_ord > f.ord)
    ),
    stored_duplicate AS MATERIALIZED (
        SELECT DISTINCT ON (ord) ord, id, created_at FROM candidates ORDER BY ord, created_at, id
    ),
    -- The first new row of a key that finds no stored duplicate inserts a question; later rows of that
    -- key find it too, and take it unless a stored duplicate comes first in (created_at, id) order.
    insertions AS MATERIALIZED (
        SELECT f.key, min(f.ord) AS ord, gen_random_uuid()::text AS id
        FROM fresh f
        LEFT JOIN stored_duplicate d ON d.ord = f.ord
        WHERE d.ord IS NULL
        GROUP BY f.key
    ),
    decided AS MATERIALIZED (
        SELECT f.ord,
               coalesce(n.ord = f.ord, false) AS inserts,
               CASE
                   WHEN n.ord = f.ord THEN n.id
                   WHEN n.ord < f.ord AND (d.id IS NULL OR (localtimestamp, n.id) < (d.created_at, d.id)) THEN n.id
                   ELSE d.id
               END AS id,
               n.id AS new_id
        FROM fresh f
        LEFT JOIN stored_duplicate d ON d.ord = f.ord
        LEFT JOIN insertions n ON n.key = f.key
    ),
    -- Every write in row order; a question ends with the content of the last row written to it.
    writes AS (
        SELECT ord, target AS id, false AS new_question FROM updates
        UNION ALL
        SELECT ord, id, coalesce(id = new_id, false) FROM decided WHERE inserts OR p_replace_duplicates
    ),
    last_writes AS MATERIALIZED (
        SELECT l.id, l.new_question, c.*
        FROM (SELECT id, bool_or(new_question) AS new_question, max(ord) AS ord FROM writes GROUP BY id) l
        JOIN checked c ON c.ord = l.ord
    ),
    inserted AS (
        INSERT INTO public.questions (id, owner_id, source_type, is_public, source_category, source_difficulty,
                                      unit, text, type, options, correct, is_active, moderation_status,
                                      source_review_status)
        SELECT f.id, NULL, p_source_code, true, f.category, f.difficulty, f.unit, f.text, f.type, f.options,
               f.correct, true, 'published', 'published'
        FROM last_writes f
        JOIN insertions n ON n.id = f.id
        WHERE f.new_question
        ORDER BY n.ord
        RETURNING 1
    ),
    updated AS (
        UPDATE public.questions q
        SET source_category = f.category, source_difficulty = f.difficulty, unit = f.unit, text = f.text,
            type = f.type, options = f.options, correct = f.correct, owner_id = NULL, is_public = true,
            is_active = true, moderation_status = 'published', source_review_status = 'published',
            updated_at = localtimestamp
        FROM last_writes f
        WHERE NOT f.new_question AND q.id = f.id AND q.source_type = p_source_code
        RETURNING 1
    )
    SELECT jsonb_build_object(
        'imported_count', (SELECT count(*) FROM insertions),
        'replaced_count', (SELECT count(*) FROM updates)
                          + CASE WHEN p_replace_duplicates THEN (SELECT count(*) FROM decided WHERE NOT inserts)
                                 ELSE 0 END,
        'skipped_count', CASE WHEN p_replace_duplicates THEN 0
                              ELSE (SELECT count(*) FROM decided WHERE NOT inserts) END,
        'errors', to_jsonb(coalesce((SELECT array_agg(label || problem ORDER BY ord)
                                     FROM classified WHERE problem IS NOT NULL), '{}'::text[])))
    INTO v_result;

    PERFORM public.restamp_source_questions(p_source_code);
    RETURN v_result;
END
$$;
