-- The update manifest of ./dev run: build 61, the build the program itself is, so a check finds nothing newer. A
-- newer manifest is uploaded with the service key over it (README). The package address lies on the gateway's HTTPS
-- listener, which ./dev passes as update_base_url. Rerunnable: the manifest is written again.

\if :{?update_base_url}
\else
\set update_base_url 'https://127.0.0.1:54323'
\endif

INSERT INTO storage.objects (bucket_id, name, metadata, content)
SELECT 'app-updates', 'zelvora/windows/latest.json',
       jsonb_build_object('mimetype', 'application/json', 'size', octet_length(manifest),
                          'contentLength', octet_length(manifest), 'cacheControl', 'no-cache'),
       manifest
FROM (SELECT convert_to(jsonb_pretty(jsonb_build_object(
          'schema', 1,
          'platform', 'windows',
          'version', '1.0.0',
          'build', 61,
          'minimumSupportedBuild', 0,
          'mandatory', false,
          'packageUrl', :'update_base_url' || '/storage/v1/object/public/app-updates/zelvora/windows/zelvora_61.zip',
          'sha256', encode(sha256(''::bytea), 'hex'),
          'sizeBytes', 0,
          'releaseNotes', jsonb_build_array('الإصدار الأول من زيلفورا.'),
          'publishedAt', '2025-01-01T00:00:00Z')), 'UTF8') AS manifest) AS latest
ON CONFLICT (bucket_id, name) DO UPDATE
SET metadata = excluded.metadata, content = excluded.content, updated_at = now();
