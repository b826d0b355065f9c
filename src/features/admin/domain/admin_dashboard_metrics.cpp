/*
 * Turns the dashboard's counters into the title, value and subtitle texts of eight cards, in the
 * order AdminMetricKind lists them. Each value is QString::number of one counter, so 1234 shows as
 * "1234". Most subtitles are fixed texts, but two are built from other counters: the users card's
 * subtitle shows the active and suspended counts, and the sources card's subtitle counts the
 * enabled sources through arabicCount.
 */
#include "features/admin/domain/admin_dashboard_metrics.h"

#include "platform/text/arabic_count.h"

using namespace Qt::StringLiterals;

namespace {

// The forms of the adjective passed to arabicCount in the question-sources card, so the word
// agrees with the number of enabled sources.
const ArabicWord enabledWord{u"مفعّل"_s, u"مفعّلان"_s, u"مفعّلين"_s, u"مفعّلة"_s, u"مفعّلًا"_s};

} // namespace

namespace AdminDashboard {

QList<AdminMetricCardText> cards(const AdminDashboardMetrics &m)
{
    const auto number = [](qint64 value) { return QString::number(value); };
    // The subjects card shows only subjectsActive. With 10 active and 2 suspended users, the first
    // card's subtitle reads "10 نشط • 2 موقوف".
    return {
        {AdminMetricKind::usersTotal, u"إجمالي المستخدمين"_s, number(m.usersTotal),
         number(m.usersActive) + u" نشط • "_s + number(m.usersSuspended) + u" موقوف"_s},
        {AdminMetricKind::usersActive, u"المستخدمون النشطون"_s, number(m.usersActive), u"حسابات بحالة فعالة"_s},
        {AdminMetricKind::usersSuspended, u"المستخدمون الموقوفون"_s, number(m.usersSuspended),
         u"حسابات موقوفة إداريًا"_s},
        {AdminMetricKind::openReports, u"البلاغات المفتوحة"_s, number(m.openReports),
         u"بلاغات تحتاج متابعة أو مراجعة"_s},
        {AdminMetricKind::questionSources, u"مصادر الأسئلة"_s, number(m.questionSourcesTotal),
         arabicCount(m.questionSourcesEnabled, ArabicNouns::source(), enabledWord)},
        {AdminMetricKind::subjects, u"المواد"_s, number(m.subjectsActive), u"مواد مفعلة في الكتالوج"_s},
        {AdminMetricKind::publishedQuestions, u"الأسئلة المنشورة"_s, number(m.publishedQuestions),
         u"أسئلة إدارية منشورة وفعالة"_s},
        {AdminMetricKind::activeModerators, u"المشرفون النشطون"_s, number(m.activeModerators),
         u"مشرفون بصلاحية فعالة"_s},
    };
}

} // namespace AdminDashboard
