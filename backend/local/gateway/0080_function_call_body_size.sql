-- A recorded call keeps its body only up to the gateway's cap; the size of every body as sent is
-- kept, so a call whose body was left out still shows that it had one.
ALTER TABLE zelvora_local.function_calls ADD COLUMN IF NOT EXISTS body_bytes integer NOT NULL DEFAULT 0;
