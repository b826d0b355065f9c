-- The gateway serves /auth/v1 itself: it reads and writes the users table and keeps sessions.
--
-- Only a SHA-256 of each refresh token is kept. A rotated token keeps its row (revoked) so that a
-- late duplicate refresh can be recognised; signing out deletes the session's rows.
CREATE TABLE auth.refresh_tokens (
    id bigserial PRIMARY KEY,
    token_hash text NOT NULL UNIQUE,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    session_id uuid NOT NULL,
    parent text,
    revoked boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX refresh_tokens_session_idx ON auth.refresh_tokens (session_id);
CREATE INDEX refresh_tokens_user_idx ON auth.refresh_tokens (user_id);
REVOKE ALL ON auth.refresh_tokens FROM PUBLIC;

-- Passwords are hashed with pgcrypto's bcrypt.
GRANT USAGE ON SCHEMA extensions TO zelvora_gateway;
GRANT USAGE ON SCHEMA auth TO zelvora_gateway;
GRANT EXECUTE ON FUNCTION auth.jwt(), auth.uid(), auth.role(), auth.email() TO zelvora_gateway;
GRANT SELECT, INSERT, UPDATE, DELETE ON auth.users, auth.refresh_tokens TO zelvora_gateway;
GRANT USAGE, SELECT ON SEQUENCE auth.refresh_tokens_id_seq TO zelvora_gateway;
