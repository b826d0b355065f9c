-- Printable question cards and their question slots. Cards are only inserted and deleted, never
-- updated; an entry keeps the question's subject and answer as they were when the card was made,
-- so it does not depend on the question still existing. Deleting a card removes its entries.
-- Times arrive as local wall-clock time without an offset and are stored as such.
CREATE TABLE public.question_cards (
    id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
    owner_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
    stage text NOT NULL,
    grade text NOT NULL,
    period text NOT NULL,
    subject text NOT NULL,
    letter text NOT NULL DEFAULT '',
    card_type text NOT NULL DEFAULT 'letter',
    target_value text,
    units jsonb NOT NULL DEFAULT '[]'::jsonb,
    is_public boolean NOT NULL DEFAULT false,
    title text NOT NULL,
    created_at timestamp without time zone NOT NULL DEFAULT localtimestamp,
    updated_at timestamp without time zone NOT NULL DEFAULT localtimestamp
);
CREATE INDEX question_cards_owner_created_idx ON public.question_cards (owner_id, created_at);
CREATE INDEX question_cards_public_scope_idx ON public.question_cards (stage, grade, period, subject) WHERE is_public;

CREATE TABLE public.question_card_entries (
    id text PRIMARY KEY DEFAULT gen_random_uuid()::text,
    card_id text NOT NULL REFERENCES public.question_cards (id) ON DELETE CASCADE,
    question_id text NOT NULL,
    subject text NOT NULL,
    answer text NOT NULL DEFAULT '',
    sort_order integer NOT NULL
);
CREATE INDEX question_card_entries_card_idx ON public.question_card_entries (card_id, sort_order);

ALTER TABLE public.question_cards ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.question_card_entries ENABLE ROW LEVEL SECURITY;
-- Cards are never updated through the table; TRUNCATE ignores row rules.
REVOKE UPDATE, TRUNCATE, REFERENCES, TRIGGER ON public.question_cards, public.question_card_entries
    FROM anon, authenticated;

CREATE POLICY question_cards_select ON public.question_cards
    FOR SELECT TO authenticated
    USING (owner_id = (SELECT auth.uid()) OR is_public);

-- Public cards are the backend's to publish: a teacher's own cards are always private.
CREATE POLICY question_cards_insert_own ON public.question_cards
    FOR INSERT TO authenticated
    WITH CHECK (owner_id = (SELECT auth.uid()) AND NOT is_public AND (SELECT public.is_active_user()));

CREATE POLICY question_cards_delete_own ON public.question_cards
    FOR DELETE TO authenticated
    USING (owner_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()));

CREATE POLICY question_card_entries_select ON public.question_card_entries
    FOR SELECT TO authenticated
    USING (EXISTS (SELECT 1 FROM public.question_cards c
                   WHERE c.id = card_id AND (c.owner_id = (SELECT auth.uid()) OR c.is_public)));

CREATE POLICY question_card_entries_insert_own ON public.question_card_entries
    FOR INSERT TO authenticated
    WITH CHECK (EXISTS (SELECT 1 FROM public.question_cards c
                        WHERE c.id = card_id AND c.owner_id = (SELECT auth.uid()))
                AND (SELECT public.is_active_user()));

CREATE POLICY question_card_entries_delete_own ON public.question_card_entries
    FOR DELETE TO authenticated
    USING (EXISTS (SELECT 1 FROM public.question_cards c
                   WHERE c.id = card_id AND c.owner_id = (SELECT auth.uid()))
           AND (SELECT public.is_active_user()));
