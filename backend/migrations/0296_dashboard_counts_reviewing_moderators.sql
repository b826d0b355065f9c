-- The dashboard's active moderators are those who can review now: a suspended account keeps its
-- question_moderators row (so lifting the suspension gives the right back) but reviews nothing meanwhile,
-- so it is no longer counted.
CREATE OR REPLACE FUNCTION public.admin_get_dashboard_metrics()
    RETURNS TABLE (
        users_total bigint,
        users_active bigint,
        users_suspended bigint,
        open_reports bigint,
        question_sources_total bigint,
        question_sources_enabled bigint,
        subjects_active bigint,
        published_questions bigint,
        active_moderators bigint
    )
    LANGUAGE plpgsql STABLE
    SECURITY DEFINER
    SET search_path = ''
AS $$
BEGIN
    PERFORM public.require_admin();
    RETURN QUERY
    SELECT
        (SELECT count(*) FROM public.profiles),
        (SELECT count(*) FROM public.profiles p WHERE p.status = 'active'),
        (SELECT count(*) FROM public.profiles p WHERE p.status = 'suspended'),
        (SELECT count(*) FROM public.question_reports r
         WHERE r.status IN ('reported', 'awaiting_review', 'needs_changes')),
        (SELECT count(*) FROM public.question_sources),
        (SELECT count(*) FROM public.question_sources s WHERE s.enabled),
        (SELECT count(*) FROM public.subjects_catalog c WHERE c.is_active),
        (SELECT count(*) FROM public.questions q
         WHERE q.is_active
           AND q.moderation_status = 'published'
           AND q.source_review_status = 'published'
           AND EXISTS (SELECT 1 FROM public.question_sources s
                       WHERE s.code = q.source_type
                         AND s.enabled
                         AND s.code NOT IN ('my', 'my_fav', 'bank')
                         AND s.source_type NOT IN ('personal', 'favorites', 'bank', 'aggregate'))),
        (SELECT count(*) FROM public.question_moderators m
           JOIN public.profiles p ON p.id = m.user_id AND p.status = 'active'
         WHERE m.enabled);
END
$$;
