-- The gateway serves /storage/v1 itself and keeps each file's content in the database.
ALTER TABLE storage.objects ADD COLUMN IF NOT EXISTS content bytea NOT NULL DEFAULT ''::bytea;

-- It looks buckets up itself (existence, public flag) before acting as the caller.
GRANT USAGE ON SCHEMA storage TO zelvora_gateway;
GRANT SELECT ON storage.buckets TO zelvora_gateway;
CREATE POLICY gateway_reads_buckets ON storage.buckets FOR SELECT TO zelvora_gateway USING (true);
