-- TRUNCATE skips the row rules on storage.objects: clients never get it (nor REFERENCES or TRIGGER,
-- which they have no use for). On a hosted project the storage service owns these tables.
REVOKE TRUNCATE, REFERENCES, TRIGGER ON storage.buckets, storage.objects FROM anon, authenticated;
