-- The audit list names the subjects that a record's snapshots hold only by id (a source's or a moderator's
-- subject), as it names the accounts: "stage • grade • period • subject", the blank parts left out. Read at
-- listing time, so entries written before this read the same.

CREATE OR REPLACE FUNCTION public.audit_details_with_names(p_details jsonb) RETURNS jsonb
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    WITH snapshot_ids AS (
        SELECT DISTINCT v.value #>> '{}' AS id
          FROM jsonb_each(CASE WHEN jsonb_typeof(p_details -> 'before') = 'object'
                               THEN p_details -> 'before' ELSE '{}'::jsonb END) v
         WHERE jsonb_typeof(v.value) = 'string'
           AND v.value #>> '{}' ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$'
        UNION
        SELECT v.value #>> '{}'
          FROM jsonb_each(CASE WHEN jsonb_typeof(p_details -> 'after') = 'object'
                               THEN p_details -> 'after' ELSE '{}'::jsonb END) v
         WHERE jsonb_typeof(v.value) = 'string'
           AND v.value #>> '{}' ~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$'
    ),
    named AS (
        SELECT p.id::text AS id,
               CASE WHEN btrim(p.full_name) <> '' AND btrim(p.email) <> '' THEN
                        btrim(p.full_name) || ' • ' || btrim(p.email)
                    WHEN btrim(p.full_name) <> '' THEN btrim(p.full_name)
                    ELSE btrim(p.email) END AS label
          FROM public.profiles p
         WHERE (btrim(p.full_name) <> '' OR btrim(p.email) <> '')
           AND p.id::text IN (SELECT s.id FROM snapshot_ids s)
        UNION ALL
        SELECT c.id::text,
               concat_ws(' • ', nullif(btrim(c.stage), ''), nullif(btrim(c.grade), ''),
                         nullif(btrim(c.period), ''), nullif(btrim(c.subject), ''))
          FROM public.subjects_catalog c
         WHERE concat_ws('', btrim(c.stage), btrim(c.grade), btrim(c.period), btrim(c.subject)) <> ''
           AND c.id::text IN (SELECT s.id FROM snapshot_ids s)
    )
    SELECT coalesce(p_details, '{}'::jsonb) || coalesce(
        (SELECT jsonb_build_object('names', jsonb_object_agg(n.id, n.label)) FROM named n HAVING count(*) > 0),
        '{}'::jsonb)
$$;

REVOKE ALL ON FUNCTION public.audit_details_with_names(jsonb) FROM PUBLIC, anon, authenticated;
