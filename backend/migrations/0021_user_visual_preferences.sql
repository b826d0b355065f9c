-- Each user's own theme choice, kept on the backend so that it follows them between machines.
-- occasion_override_marker names the occasion during which the choice was made (or is null).
CREATE TABLE public.user_visual_preferences (
    user_id uuid PRIMARY KEY DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
    theme_id text NOT NULL,
    occasion_override_marker text,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE TRIGGER user_visual_preferences_set_updated_at
    BEFORE UPDATE ON public.user_visual_preferences
    FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

ALTER TABLE public.user_visual_preferences ENABLE ROW LEVEL SECURITY;
-- TRUNCATE ignores row rules.
REVOKE TRUNCATE, REFERENCES, TRIGGER ON public.user_visual_preferences FROM anon, authenticated;

CREATE POLICY user_visual_preferences_select_own ON public.user_visual_preferences
    FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()));

CREATE POLICY user_visual_preferences_insert_own ON public.user_visual_preferences
    FOR INSERT TO authenticated
    WITH CHECK (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()));

CREATE POLICY user_visual_preferences_update_own ON public.user_visual_preferences
    FOR UPDATE TO authenticated
    USING (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()))
    WITH CHECK (user_id = (SELECT auth.uid()));

CREATE POLICY user_visual_preferences_delete_own ON public.user_visual_preferences
    FOR DELETE TO authenticated
    USING (user_id = (SELECT auth.uid()) AND (SELECT public.is_active_user()));
