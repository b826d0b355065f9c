-- The local gateway's login role. It switches per request to the client role the caller's token
-- names, so it is a member of each; NOINHERIT keeps it without their privileges until it switches.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zelvora_gateway') THEN
        CREATE ROLE zelvora_gateway;
    END IF;
END
$$;

ALTER ROLE zelvora_gateway LOGIN NOINHERIT NOBYPASSRLS NOSUPERUSER NOCREATEDB NOCREATEROLE;

GRANT anon, authenticated, service_role TO zelvora_gateway;
