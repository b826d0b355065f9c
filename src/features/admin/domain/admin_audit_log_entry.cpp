/*
 * Turns stored audit-log rows into what the log section shows. That covers labels for categories,
 * actions, tables and columns, right-to-left-safe record names, and the changed fields drawn from
 * a row's before and after snapshots. changedFields resolves each value through the backend's
 * id-to-name map, the theme names, the stored-code labels and lastly valueLabel. The remaining
 * functions give the filter choices, the page count and the local-day range and UTC text used when
 * querying.
 */
#include "features/admin/domain/admin_audit_log_entry.h"

#include "features/admin/domain/admin_administrator_account.h"
#include "features/admin/domain/admin_support_ticket.h"
#include "features/admin/domain/admin_user_account.h"
#include "platform/json/iso_date_time.h"
#include "platform/text/isolated_text.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString AdminAuditLogEntry::actorLabel() const
{
    // A name or an e-mail alone is enough for nameAndEmail; the generic word is only for an entry
    // with neither.
    if (!actorName.isEmpty() || !actorEmail.isEmpty())
        return nameAndEmail(actorName, actorEmail);
    return u"مدير"_s;
}

namespace AdminAuditLog {

namespace {

QString labelOf(const QHash<QString, QString> &labels, const QString &key, const QString &fallback)
{
    // A missing key gives the fallback, not an empty text.
    return labels.value(key, fallback);
}

// Columns that are never listed as changed.
bool isBookkeeping(const QString &column)
{
    static const QStringList columns{u"id"_s,         u"created_at"_s, u"created_by"_s,
                                     u"updated_at"_s, u"updated_by"_s, u"deleted_by"_s};
    return columns.contains(column);
}

QString labelInChoices(const QList<std::pair<QString, QString>> &choices, const QString &value)
{
    // A linear search; a code missing from the choices gives an empty text, so the value falls
    // back to valueLabel.
    for (const auto &[code, label] : choices) {
        if (code == value)
            return label;
    }
    return {};
}

// The Arabic word for a stored code of a column that holds one ("waiting_user", "super_admin"); empty for a value
// that is no such code.
QString codeLabel(const QString &entityType, const QString &column, const QString &value)
{
    // Only the two account states go to statusLabel; any other profiles status shows as its raw
    // value.
    if (entityType == u"profiles" && column == u"status" && (value == u"active" || value == u"suspended"))
        return AdminUsers::statusLabel(value);
    if (entityType == u"support_tickets" && column == u"status")
        return labelInChoices(AdminSupport::statuses(), value);
    if (entityType == u"support_tickets" && column == u"priority")
        return labelInChoices(AdminSupport::priorities(), value);
    // Example: "owner" reaches roleChoiceLabel, which answers the plain administrator word because
    // only super_admin gets the other.
    if (entityType == u"app_admins" && column == u"admin_role"
        && (value == u"admin" || value == u"super_admin" || value == u"owner"))
        return AdminAdministrators::roleChoiceLabel(value);
    // Only general and subject get a word; any other moderator role falls through to an empty
    // text.
    if (entityType == u"question_moderators" && column == u"role") {
        if (value == u"general")
            return u"مشرف عام"_s;
        if (value == u"subject")
            return u"مشرف مادة"_s;
    }
    return {};
}

} // namespace

QList<std::pair<QString, QString>> categoryChoices()
{
    // In each choice list the first entry has an empty code and stands for no filter.
    return {{QString(), u"كل الأقسام"_s},       {u"users"_s, u"المستخدمون"_s},
            {u"permissions"_s, u"الصلاحيات"_s}, {u"appearance"_s, u"الثيمات والمناسبات"_s},
            {u"content"_s, u"المحتوى"_s},       {u"system"_s, u"النظام"_s}};
}

QList<std::pair<QString, QString>> actionChoices()
{
    return {{QString(), u"كل العمليات"_s}, {u"create"_s, u"إضافة"_s},   {u"update"_s, u"تعديل"_s},
            {u"delete"_s, u"حذف"_s},       {u"activate"_s, u"تفعيل"_s}, {u"deactivate"_s, u"إيقاف"_s}};
}

QString categoryLabel(const QString &category)
{
    static const QHash<QString, QString> labels{{u"users"_s, u"المستخدمون"_s},
                                                {u"permissions"_s, u"الصلاحيات"_s},
                                                {u"appearance"_s, u"الثيمات"_s},
                                                {u"content"_s, u"المحتوى"_s},
                                                {u"system"_s, u"النظام"_s}};
    // An unknown or empty category shows as the system label; the appearance label here is shorter
    // than the one in categoryChoices.
    return labelOf(labels, category, u"النظام"_s);
}

QString actionLabel(const QString &action)
{
    static const QHash<QString, QString> labels{{u"create"_s, u"إضافة"_s},
                                                {u"update"_s, u"تعديل"_s},
                                                {u"delete"_s, u"حذف"_s},
                                                {u"activate"_s, u"تفعيل"_s},
                                                {u"deactivate"_s, u"إيقاف"_s},
                                                {u"suspend_account"_s, u"إيقاف حساب"_s},
                                                {u"activate_account"_s, u"تفعيل حساب"_s}};
    // Unknown actions show as the update word; the two account actions appear here though not
    // among actionChoices.
    return labelOf(labels, action, u"تعديل"_s);
}

QString entityLabel(const QString &entityType)
{
    static const QHash<QString, QString> labels{{u"profiles"_s, u"حساب مستخدم"_s},
                                                {u"support_tickets"_s, u"تذكرة دعم"_s},
                                                {u"support_ticket_messages"_s, u"رسالة دعم"_s},
                                                {u"app_visual_settings"_s, u"إعدادات المظهر"_s},
                                                {u"app_theme_catalog"_s, u"ثيم دائم"_s},
                                                {u"question_sources"_s, u"مصدر أسئلة"_s},
                                                {u"app_admins"_s, u"صلاحية إدارية"_s},
                                                {u"question_moderators"_s, u"مشرف"_s},
                                                {u"question_moderator_subjects"_s, u"مادة مشرف"_s},
                                                {u"academic_terms"_s, u"فصل دراسي"_s},
                                                {u"app_program_settings"_s, u"إعدادات البرنامج"_s}};
    // An unknown table shows under its own name.
    return labelOf(labels, entityType, entityType);
}

QString fieldLabel(const QString &column)
{
    static const QHash<QString, QString> labels{
        {u"status"_s, u"حالة الحساب"_s},
        {u"is_active"_s, u"الحالة"_s},
        {u"starts_at"_s, u"تاريخ البداية"_s},
        {u"ends_at"_s, u"تاريخ النهاية"_s},
        {u"starts_on"_s, u"بداية الفصل"_s},
        {u"ends_on"_s, u"نهاية الفصل"_s},
        {u"academic_year_label"_s, u"العام الدراسي"_s},
        {u"term_name"_s, u"اسم الفصل"_s},
        {u"is_enabled"_s, u"التفعيل"_s},
        {u"admin_role"_s, u"الدور الإداري"_s},
        {u"moderator_role"_s, u"دور المشرف"_s},
        {u"name_ar"_s, u"الاسم العربي"_s},
        {u"name_en"_s, u"الاسم الإنجليزي"_s},
        {u"deleted_at"_s, u"الحذف"_s},
        {u"support_email"_s, u"بريد الدعم"_s},
        // Columns of the audited tables that would otherwise show under their database names.
        {u"email"_s, u"البريد الإلكتروني"_s},
        {u"full_name"_s, u"الاسم"_s},
        {u"user_id"_s, u"الحساب"_s},
        {u"granted_by"_s, u"منحها"_s},
        {u"assigned_by"_s, u"عيّنه"_s},
        {u"note"_s, u"الملاحظة"_s},
        {u"role"_s, u"الدور"_s},
        {u"enabled"_s, u"التفعيل"_s},
        {u"code"_s, u"الرمز"_s},
        {u"source_type"_s, u"نوع المصدر"_s},
        {u"subject_catalog_id"_s, u"المادة"_s},
        {u"scope_stage"_s, u"المرحلة"_s},
        {u"scope_grade"_s, u"الصف"_s},
        {u"scope_period"_s, u"الفترة"_s},
        {u"lock_units"_s, u"تثبيت الوحدات"_s},
        {u"forced_board_type"_s, u"نوع اللوحة المفروض"_s},
        {u"is_system"_s, u"من النظام"_s},
        {u"sort_order"_s, u"الترتيب"_s},
        {u"theme_key"_s, u"مفتاح الثيم"_s},
        {u"label_ar"_s, u"اسم الثيم"_s},
        {u"color_hex"_s, u"اللون"_s},
        {u"default_theme_id"_s, u"الثيم الافتراضي"_s},
        {u"default_theme_color"_s, u"لون الثيم الافتراضي"_s},
        {u"occasion_enabled"_s, u"تفعيل المناسبة"_s},
        {u"occasion_theme_id"_s, u"ثيم المناسبة"_s},
        {u"occasion_theme_color"_s, u"لون المناسبة"_s},
        {u"occasion_name"_s, u"اسم المناسبة"_s},
        {u"login_background_enabled"_s, u"خلفية شاشة الدخول"_s},
        {u"login_background_path"_s, u"صورة الخلفية"_s},
        {u"login_background_fit"_s, u"ملاءمة الخلفية"_s},
        {u"overlay_opacity"_s, u"شفافية الطبقة"_s},
        {u"updated_by_email"_s, u"بريد آخر من عدّل"_s},
        {u"updated_by_name"_s, u"اسم آخر من عدّل"_s},
        {u"ticket_number"_s, u"رقم التذكرة"_s},
        {u"product_key"_s, u"مفتاح المنتج"_s},
        {u"product_name_ar"_s, u"اسم المنتج"_s},
        {u"requester_id"_s, u"صاحب التذكرة"_s},
        {u"requester_email"_s, u"بريد صاحب التذكرة"_s},
        {u"requester_name"_s, u"اسم صاحب التذكرة"_s},
        {u"subject"_s, u"الموضوع"_s},
        {u"category"_s, u"التصنيف"_s},
        {u"priority"_s, u"الأولوية"_s},
        {u"source"_s, u"المصدر"_s},
        {u"app_version"_s, u"إصدار البرنامج"_s},
        {u"platform_info"_s, u"الجهاز"_s},
        {u"last_message_at"_s, u"آخر رسالة"_s},
        {u"client_request_id"_s, u"معرّف الطلب"_s},
        {u"stage"_s, u"المرحلة"_s},
        {u"grade"_s, u"الصف"_s},
        {u"period"_s, u"الفترة"_s},
        {u"academic_track"_s, u"المسار"_s},
        {u"catalog_version"_s, u"إصدار الدليل"_s},
    };
    // A column with no label shows under its database name.
    return labelOf(labels, column, column);
}

QString fieldLabel(const QString &entityType, const QString &column)
{
    // These two tables label their status and role columns differently from the shared table, so
    // they are checked first.
    if (entityType == u"support_tickets" && column == u"status")
        return u"حالة التذكرة"_s;
    if (entityType == u"question_moderators" && column == u"role")
        return u"نوع الإشراف"_s;
    return fieldLabel(column);
}

QString shownRecordName(const QString &name)
{
    // Parts joined by " — " (a term's year and name) or " • " (a person's name and e-mail, a subject's parts) keep
    // their places in the right-to-left line, each read in its own order.
    static const QRegularExpression separator(u" (?:—|•) "_s);
    QStringList parts;
    QStringList separators;
    qsizetype from = 0;
    // Collects the text between separators into parts and each matched separator in order, so
    // separators has one entry fewer than parts.
    for (QRegularExpressionMatchIterator it = separator.globalMatch(name); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        parts.append(name.mid(from, match.capturedStart() - from));
        separators.append(match.captured());
        from = match.capturedEnd();
    }
    parts.append(name.mid(from));
    // With no separator, the whole name is isolated as one unit.
    if (parts.size() == 1)
        return isolated(name);
    QString shown(QChar(0x200F)); // right to left even though every part is an isolate
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            shown += separators.at(i - 1);
        // Only the last part is tried as an e-mail: it must hold '@' and no space. Example: "A •
        // b@c" gives the mark, isolated "A", " • ", then "b@c" isolated left to right.
        const bool email = i == parts.size() - 1 && parts.at(i).contains(u'@') && !parts.at(i).contains(u' ');
        shown += email ? isolateLeftToRight(parts.at(i)) : isolated(parts.at(i));
    }
    return shown;
}

QString shownSummary(const QString &summary)
{
    // "تعديل فصل دراسي: 2043-2044 — الأول": the record's name after the first ": " keeps its own order.
    const qsizetype colon = summary.indexOf(u": "_s);
    if (colon < 0)
        return summary;
    // colon + 2 keeps the colon and its space on the label side.
    return summary.left(colon + 2) + shownRecordName(summary.mid(colon + 2));
}

qint64 pageCount(qint64 totalCount)
{
    if (totalCount <= 0)
        return 1;
    // Rounds up: a total of exactly pageSize gives 1 page and one more gives 2; zero or a negative
    // total gives 1.
    return (totalCount + pageSize - 1) / pageSize;
}

QList<AdminAuditChange> changedFields(const QJsonObject &details, const QString &entityType,
                                      const QHash<QString, QString> &themeNames)
{
    // The backend names the accounts that the snapshots hold only by id.
    const QJsonObject names = details.value(u"names").toObject();
    QString column;
    // The lambda holds column by reference, so it reads the column of the loop's current pass;
    // that is why column lives outside the loop and is set before each use.
    const auto shown = [&names, &column, &entityType, &themeNames](const QJsonValue &value) {
        // For a string, the lookup order is account name, then a theme name for the two theme
        // columns, then a code label. Non-strings and unmatched strings go to valueLabel.
        if (value.isString()) {
            const QString name = names.value(value.toString()).toString();
            if (!name.isEmpty())
                return shownRecordName(name);
            // The visual settings hold a theme by its key ("theme_dde5ba2bab88", "purple").
            if (column == u"default_theme_id" || column == u"occasion_theme_id") {
                const QString theme = themeNames.value(value.toString());
                if (!theme.isEmpty())
                    return theme;
            }
            const QString code = codeLabel(entityType, column, value.toString());
            if (!code.isEmpty())
                return code;
        }
        return valueLabel(value);
    };
    const QJsonObject before = details.value(u"before").toObject();
    const QJsonObject after = details.value(u"after").toObject();
    // QJsonObject keeps its keys sorted: the column order is the sorted one of each side.
    QStringList columns;
    // Columns in before come first, then those only in after, each at most once.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        columns.append(it.key());
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (!before.contains(it.key()))
            columns.append(it.key());
    }
    QList<AdminAuditChange> changes;
    for (const QString &each : std::as_const(columns)) {
        column = each;
        if (isBookkeeping(column))
            continue;
        // A side that lacks the column counts as null, so a column null on one side and missing on
        // the other is not a change.
        const QJsonValue was = before.contains(column) ? before.value(column) : QJsonValue(QJsonValue::Null);
        const QJsonValue now = after.contains(column) ? after.value(column) : QJsonValue(QJsonValue::Null);
        if (was == now)
            continue;
        // Each side is isolated so a value in either direction keeps its place around the fixed
        // Arabic labels.
        changes.append({fieldLabel(entityType, column), u"من: "_s + isolated(shown(was)) + u"   |   إلى: "_s + isolated(shown(now))});
        // Stops once maxChangedFields changes are collected; later columns are not looked at.
        if (changes.size() == maxChangedFields)
            break;
    }
    return changes;
}

QString valueLabel(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return u"—"_s;
    if (value.isBool())
        return value.toBool() ? u"نعم"_s : u"لا"_s;
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Any text with a capital T is tried as an ISO date-time. If it parses, the formatted local
    // moment replaces it; otherwise the text goes on unchanged.
    if (text.contains(u'T')) {
        if (const std::optional<QDateTime> moment = IsoDateTime::parse(text))
            return formatDateTime(moment);
    }
    // Texts over 80 characters keep 77 and an ellipsis; for example, 100 characters become 78.
    if (text.size() > 80)
        return text.left(77) + u"…"_s;
    // An empty string shows as a dash, like null.
    if (text.isEmpty())
        return u"—"_s;
    return text;
}

QString formatDateTime(const std::optional<QDateTime> &moment)
{
    if (!moment || !moment->isValid())
        return u"—"_s;
    // Converted to the machine's local time before formatting.
    return moment->toLocalTime().toString(u"dd-MM-yyyy HH:mm"_s);
}

QString formatShortDate(const QDate &date)
{
    return date.toString(u"dd-MM-yyyy"_s);
}

std::pair<QDateTime, QDateTime> rangeMoments(const std::pair<QDate, QDate> &range)
{
    // Covers both days whole in local time: the first from midnight, the last up to its final
    // millisecond.
    return {QDateTime(range.first, QTime(0, 0), Qt::LocalTime),
            QDateTime(range.second, QTime(23, 59, 59, 999), Qt::LocalTime)};
}

QString utcIsoText(const QDateTime &moment)
{
    return IsoDateTime::toUtcText(moment);
}

} // namespace AdminAuditLog
