-- The public bucket app-updates: the update manifest (zelvora/windows/latest.json) and the packages it names. Anyone
-- reads it without a session; only the service role (which row rules do not bind) writes it, so no client policy
-- allows a write.
INSERT INTO storage.buckets (id, name, public)
VALUES ('app-updates', 'app-updates', true)
ON CONFLICT (id) DO UPDATE SET public = true;

CREATE POLICY app_updates_public_read ON storage.objects
    FOR SELECT TO anon, authenticated
    USING (bucket_id = 'app-updates');
