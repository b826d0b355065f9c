-- What the hosted service would send elsewhere lands in tables on this machine:
-- outgoing mail (password-reset mails) and edge-function calls.
CREATE SCHEMA IF NOT EXISTS zelvora_local;

CREATE TABLE zelvora_local.mail_outbox (
    id bigserial PRIMARY KEY,
    to_email text NOT NULL,
    kind text NOT NULL,
    subject text NOT NULL,
    body text NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE zelvora_local.function_calls (
    id bigserial PRIMARY KEY,
    name text NOT NULL,
    caller_role text NOT NULL,
    caller_id uuid,
    body jsonb,
    created_at timestamptz NOT NULL DEFAULT now()
);

REVOKE ALL ON SCHEMA zelvora_local FROM PUBLIC;
GRANT USAGE ON SCHEMA zelvora_local TO zelvora_gateway;
GRANT INSERT, SELECT ON zelvora_local.mail_outbox, zelvora_local.function_calls TO zelvora_gateway;
GRANT USAGE ON SEQUENCE zelvora_local.mail_outbox_id_seq, zelvora_local.function_calls_id_seq TO zelvora_gateway;
