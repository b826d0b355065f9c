-- Texts that clients write into indexed columns are bounded. Without a bound, a value too long for
-- an index entry (ids or subject texts of thousands of characters) failed inside the index as a
-- server error; a check constraint refuses it as the client's mistake (400) before any index is
-- touched. The bounds lie far above anything the application writes (ids are generated, the scope
-- texts come from the subject catalog) and keep even a four-byte-character entry of the widest
-- index, the four scope texts together, within a B-tree entry.

ALTER TABLE public.questions
    ADD CONSTRAINT questions_indexed_texts_bounded CHECK (
        char_length(id) <= 200 AND char_length(source_type) <= 200
        AND char_length(stage) <= 150 AND char_length(grade) <= 150
        AND char_length(period) <= 150 AND char_length(subject) <= 150);

ALTER TABLE public.question_cards
    ADD CONSTRAINT question_cards_indexed_texts_bounded CHECK (
        char_length(id) <= 200
        AND char_length(stage) <= 150 AND char_length(grade) <= 150
        AND char_length(period) <= 150 AND char_length(subject) <= 150);

ALTER TABLE public.question_card_entries
    ADD CONSTRAINT question_card_entries_indexed_texts_bounded CHECK (
        char_length(id) <= 200 AND char_length(card_id) <= 200);

-- The game's log keeps whatever ids it was given, so its bound is in bytes: 1 KiB for an id, with a
-- source code of 200 characters beside it, still fits one entry of the log's unique index.
ALTER TABLE public.user_question_usage
    ADD CONSTRAINT user_question_usage_indexed_texts_bounded CHECK (
        char_length(source_code) <= 200 AND octet_length(question_id) <= 1024);
