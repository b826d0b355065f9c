-- The privacy policy and the terms and conditions that a new account consents to. Readable
-- without a session (sign-up happens before there is one); maintained on the backend directly.
-- An empty effective date would break every sign-up, so it is required.
CREATE TABLE public.legal_documents (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    document_type text NOT NULL,
    version text NOT NULL,
    title_ar text NOT NULL,
    content_ar text NOT NULL,
    effective_on date NOT NULL,
    is_active boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (document_type, version)
);

CREATE TRIGGER legal_documents_set_updated_at
    BEFORE UPDATE ON public.legal_documents
    FOR EACH ROW EXECUTE FUNCTION public.set_updated_at();

ALTER TABLE public.legal_documents ENABLE ROW LEVEL SECURITY;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON public.legal_documents FROM anon, authenticated;

CREATE POLICY legal_documents_select_active ON public.legal_documents
    FOR SELECT TO anon, authenticated
    USING (is_active);
