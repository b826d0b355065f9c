-- A write the client may have to send again (its HTTP stack repeats a request whose connection closed before
-- the answer; the user repeats one whose answer never came) is carried out once per request id. A procedure
-- that takes an id claims it first, in its own transaction: the first call stores the id with what it did, a
-- repeat finds the id and answers what the first call stored without doing anything again, and a call that
-- fails rolls its claim back with everything else, so its repeat runs afresh. Two copies of one request at the
-- same time queue on the id's key: the second sees the first's outcome once that has committed.
--
-- Only these procedures read and write the table; clients neither see nor touch it.

CREATE TABLE public.client_write_requests (
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    request_id uuid NOT NULL,
    kind text NOT NULL,
    result jsonb NOT NULL DEFAULT '{}'::jsonb,
    created_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (user_id, request_id)
);
CREATE INDEX client_write_requests_age_idx ON public.client_write_requests (user_id, created_at);

ALTER TABLE public.client_write_requests ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON public.client_write_requests FROM PUBLIC, anon, authenticated;

-- Nothing when the caller's id is new (or none was given): go ahead, the id is now claimed by this
-- transaction. Otherwise the stored result of the first call with this id.
CREATE FUNCTION public.claim_client_write_request(p_request_id uuid, p_kind text) RETURNS jsonb
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
DECLARE
    v_caller uuid := auth.uid();
    v_stored public.client_write_requests;
BEGIN
    IF p_request_id IS NULL THEN
        RETURN NULL;
    END IF;
    IF v_caller IS NULL THEN
        RAISE EXCEPTION 'Authentication required' USING ERRCODE = '42501';
    END IF;

    INSERT INTO public.client_write_requests (user_id, request_id, kind)
    VALUES (v_caller, p_request_id, p_kind)
    ON CONFLICT (user_id, request_id) DO NOTHING;
    IF FOUND THEN
        -- A repeat comes within seconds or minutes; a week keeps every real one and bounds the table.
        DELETE FROM public.client_write_requests r
         WHERE r.user_id = v_caller AND r.created_at < now() - interval '7 days';
        RETURN NULL;
    END IF;

    SELECT r.* INTO v_stored FROM public.client_write_requests r
     WHERE r.user_id = v_caller AND r.request_id = p_request_id;
    IF v_stored.kind IS DISTINCT FROM p_kind THEN
        RAISE EXCEPTION 'معرّف الطلب مستخدم لعملية أخرى' USING ERRCODE = 'PT409';
    END IF;
    RETURN v_stored.result;
END
$$;

-- What a repeat of the claimed request answers.
CREATE FUNCTION public.record_client_write_result(p_request_id uuid, p_result jsonb) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    IF p_request_id IS NULL THEN
        RETURN;
    END IF;
    UPDATE public.client_write_requests r
       SET result = coalesce(p_result, '{}'::jsonb)
     WHERE r.user_id = auth.uid() AND r.request_id = p_request_id;
END
$$;

REVOKE ALL ON FUNCTION public.claim_client_write_request(uuid, text),
    public.record_client_write_result(uuid, jsonb) FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.claim_client_write_request(uuid, text),
    public.record_client_write_result(uuid, jsonb) TO authenticated, service_role;

-- The teacher's subject choice, with a request id: a late copy of an earlier save can no longer undo a later one.
CREATE FUNCTION public.replace_my_subjects(p_subject_catalog_ids uuid[],
                                           p_active_subject_catalog_id uuid,
                                           p_request_id uuid)
    RETURNS void
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF public.claim_client_write_request(p_request_id, 'replace_my_subjects') IS NOT NULL THEN
        RETURN;
    END IF;
    PERFORM public.replace_my_subjects(p_subject_catalog_ids, p_active_subject_catalog_id);
END
$$;

CREATE FUNCTION public.set_my_active_subject(p_user_subject_id uuid, p_request_id uuid)
    RETURNS void
    LANGUAGE plpgsql
    SET search_path = ''
AS $$
BEGIN
    IF public.claim_client_write_request(p_request_id, 'set_my_active_subject') IS NOT NULL THEN
        RETURN;
    END IF;
    PERFORM public.set_my_active_subject(p_user_subject_id);
END
$$;

REVOKE ALL ON FUNCTION public.replace_my_subjects(uuid[], uuid, uuid), public.set_my_active_subject(uuid, uuid)
    FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.replace_my_subjects(uuid[], uuid, uuid), public.set_my_active_subject(uuid, uuid)
    TO authenticated;

-- An administrator's changes to accounts, with a request id. The right is checked before the id is looked at,
-- so only an administrator's own ids are ever claimed here; the change itself checks everything again.
CREATE FUNCTION public.admin_set_user_status(p_user_id uuid, p_status text, p_request_id uuid) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_admin();
    IF public.claim_client_write_request(p_request_id, 'admin_set_user_status') IS NOT NULL THEN
        RETURN;
    END IF;
    PERFORM public.admin_set_user_status(p_user_id, p_status);
END
$$;

CREATE FUNCTION public.super_admin_set_admin_role(p_user_id uuid, p_role text, p_note text, p_request_id uuid)
    RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_super_admin();
    IF public.claim_client_write_request(p_request_id, 'super_admin_set_admin_role') IS NOT NULL THEN
        RETURN;
    END IF;
    PERFORM public.super_admin_set_admin_role(p_user_id, p_role, p_note);
END
$$;

CREATE FUNCTION public.super_admin_remove_admin(p_user_id uuid, p_request_id uuid) RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_super_admin();
    IF public.claim_client_write_request(p_request_id, 'super_admin_remove_admin') IS NOT NULL THEN
        RETURN;
    END IF;
    PERFORM public.super_admin_remove_admin(p_user_id);
END
$$;

REVOKE ALL ON FUNCTION public.admin_set_user_status(uuid, text, uuid),
    public.super_admin_set_admin_role(uuid, text, text, uuid), public.super_admin_remove_admin(uuid, uuid)
    FROM PUBLIC, anon;
GRANT EXECUTE ON FUNCTION public.admin_set_user_status(uuid, text, uuid),
    public.super_admin_set_admin_role(uuid, text, text, uuid), public.super_admin_remove_admin(uuid, uuid)
    TO authenticated;
