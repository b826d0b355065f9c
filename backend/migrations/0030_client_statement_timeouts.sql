-- A statement of a client role runs at most this long, as on the hosted service: a runaway query
-- from the app ends with "canceling statement due to statement timeout" instead of holding a
-- database connection. The REST layer applies the role's setting to each transaction it runs.
ALTER ROLE anon SET statement_timeout = '3s';
ALTER ROLE authenticated SET statement_timeout = '8s';
