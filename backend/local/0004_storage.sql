-- File storage: buckets and objects (content kept in the database on this machine).
-- Writes run as the caller's role, so migrations write policies on storage.objects as on the hosted service.
CREATE SCHEMA IF NOT EXISTS storage;

CREATE TABLE storage.buckets (
    id text PRIMARY KEY,
    name text NOT NULL UNIQUE,
    public boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE storage.objects (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    bucket_id text NOT NULL REFERENCES storage.buckets (id),
    name text NOT NULL,
    owner uuid,
    metadata jsonb NOT NULL DEFAULT '{}'::jsonb,
    content bytea NOT NULL DEFAULT ''::bytea,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (bucket_id, name)
);

ALTER TABLE storage.buckets ENABLE ROW LEVEL SECURITY;
ALTER TABLE storage.objects ENABLE ROW LEVEL SECURITY;

-- Helpers that storage policies commonly use: path folders, file name, extension.
CREATE OR REPLACE FUNCTION storage.foldername(name text) RETURNS text[]
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT (string_to_array(name, '/'))[1:greatest(cardinality(string_to_array(name, '/')) - 1, 0)]
$$;

CREATE OR REPLACE FUNCTION storage.filename(name text) RETURNS text
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT (string_to_array(name, '/'))[cardinality(string_to_array(name, '/'))]
$$;

CREATE OR REPLACE FUNCTION storage.extension(name text) RETURNS text
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE WHEN storage.filename(name) LIKE '%.%'
                THEN reverse(split_part(reverse(storage.filename(name)), '.', 1))
                ELSE '' END
$$;

GRANT USAGE ON SCHEMA storage TO anon, authenticated, service_role, zelvora_gateway;
GRANT ALL ON storage.buckets, storage.objects TO anon, authenticated, service_role;
GRANT EXECUTE ON FUNCTION storage.foldername(text), storage.filename(text), storage.extension(text)
    TO anon, authenticated, service_role;

-- The gateway looks buckets up itself (existence, public flag) before acting as the caller.
GRANT SELECT ON storage.buckets TO zelvora_gateway;
CREATE POLICY gateway_reads_buckets ON storage.buckets FOR SELECT TO zelvora_gateway USING (true);
