-- A hosted bucket may limit its objects' size and content types; the storage service refuses an upload that
-- breaks either. Null: no limit of that kind.
ALTER TABLE storage.buckets ADD COLUMN IF NOT EXISTS file_size_limit bigint;
ALTER TABLE storage.buckets ADD COLUMN IF NOT EXISTS allowed_mime_types text[];
