-- Administrator and reviewer rights belong to an account in good standing: a suspended account keeps
-- its app_admins or question_moderators row (so lifting the suspension gives the rights back) but
-- holds none of them meanwhile. Every rights helper reads the account's status, so every row rule
-- and procedure built on them follows.

CREATE OR REPLACE FUNCTION public.is_admin() RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT auth.uid() IS NOT NULL
       AND EXISTS (SELECT 1 FROM public.profiles p WHERE p.id = auth.uid() AND p.status = 'active')
       AND (EXISTS (SELECT 1 FROM public.app_admins a WHERE a.user_id = auth.uid())
            OR public.jwt_app_role() IN ('admin', 'super_admin', 'owner'))
$$;

CREATE OR REPLACE FUNCTION public.is_super_admin() RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT auth.uid() IS NOT NULL
       AND EXISTS (SELECT 1 FROM public.profiles p WHERE p.id = auth.uid() AND p.status = 'active')
       AND (EXISTS (SELECT 1 FROM public.app_admins a
                    WHERE a.user_id = auth.uid()
                      AND public.normalized_role(a.admin_role) = 'super_admin')
            OR public.jwt_app_role() IN ('super_admin', 'owner'))
$$;

CREATE OR REPLACE FUNCTION public.can_review_any_questions() RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT public.is_admin()
        OR (public.is_active_user()
            AND EXISTS (SELECT 1 FROM public.question_moderators m
                        WHERE m.user_id = auth.uid() AND m.enabled))
$$;

CREATE OR REPLACE FUNCTION public.is_general_question_moderator() RETURNS boolean
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT public.is_active_user()
       AND EXISTS (SELECT 1 FROM public.question_moderators m
                   WHERE m.user_id = auth.uid() AND m.enabled AND m.role = 'general')
$$;

CREATE OR REPLACE FUNCTION public.my_question_review_subjects()
    RETURNS TABLE (stage text, grade text, period text, subject text)
    LANGUAGE sql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT c.stage, c.grade, c.period, c.subject
      FROM public.question_moderators m
      JOIN public.profiles p ON p.id = m.user_id AND p.status = 'active'
      JOIN public.question_moderator_subjects s ON s.user_id = m.user_id
      JOIN public.subjects_catalog c ON c.id = s.subject_catalog_id
     WHERE m.user_id = auth.uid() AND m.enabled AND m.role <> 'general'
$$;

-- A suspended administrator or moderator could not review the question either, so they do not keep
-- a super administrator from approving their own.
CREATE OR REPLACE FUNCTION public.other_question_reviewer_exists(
    p_user uuid, p_stage text, p_grade text, p_period text, p_subject text
) RETURNS boolean
    LANGUAGE sql
    STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
    SELECT EXISTS (SELECT 1 FROM public.app_admins a
                     JOIN public.profiles p ON p.id = a.user_id AND p.status = 'active'
                    WHERE a.user_id <> p_user)
        OR EXISTS (SELECT 1 FROM auth.users u
                     JOIN public.profiles p ON p.id = u.id AND p.status = 'active'
                   WHERE u.id <> p_user
                     AND public.normalized_role(u.raw_app_meta_data ->> 'role') IN ('admin', 'super_admin', 'owner'))
        OR EXISTS (SELECT 1 FROM public.question_moderators m
                     JOIN public.profiles p ON p.id = m.user_id AND p.status = 'active'
                   WHERE m.user_id <> p_user AND m.enabled
                     AND (m.role = 'general'
                          OR EXISTS (SELECT 1 FROM public.question_moderator_subjects s
                                       JOIN public.subjects_catalog c ON c.id = s.subject_catalog_id
                                      WHERE s.user_id = m.user_id
                                        AND (c.stage, c.grade, c.period, c.subject)
                                            = (p_stage, p_grade, p_period, p_subject))))
$$;
