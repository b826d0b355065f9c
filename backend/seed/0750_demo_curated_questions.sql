-- The demo general-knowledge source's questions are curated: like every curated question they have
-- no owner, so they stay out of the demo administrator's own bank and backup.

UPDATE public.questions SET owner_id = NULL WHERE source_type = 'general' AND owner_id IS NOT NULL;
