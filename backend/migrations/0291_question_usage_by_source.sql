-- Deleting a question source deletes its usage log by source code alone (question_sources_after_write): without an
-- index of its own that read every teacher's log, so each deletion took longer as the games were played.
CREATE INDEX user_question_usage_source_idx ON public.user_question_usage (source_code);
