/*
 * Pure helpers behind the admin theme section: they judge hex text while it is typed, format dates
 * and opacities, fall back to theme colours, and run the ordered checks for the section's save and
 * the permanent-theme editor. Each check returns at its first failing rule, so a caller gets one
 * message at a time. Colours and results are filled only when every rule passes.
 */
#include "features/admin/presentation/theme/admin_theme_form.h"

#include "features/admin/domain/login_background_files.h"
#include "theme/app_theme_id.h"
#include "theme/theme_color.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace AdminThemeForm {

QString hexFieldError(Side side, bool onEnter)
{
    // Only the occasion field's Enter message shows a different example; every other case shares
    // the second line.
    if (onEnter && side == Side::occasion)
        return u"اكتب 6 خانات HEX مثل \u20660B7A55\u2069 أو \u2066#0B7A55\u2069"_s; // each example kept whole in the Arabic line
    return u"اكتب 6 خانات HEX مثل \u20665B3FD6\u2069 أو \u2066#5B3FD6\u2069"_s;
}

bool isPartialHexInput(const QString &text)
{
    QString rest = text.trimmed();
    rest.remove(QRegularExpression(u"\\s"_s));
    // An empty field or a lone '#' counts as a start, so a field the user has just begun is not
    // flagged.
    if (rest.isEmpty() || rest == u"#")
        return true;
    // A trailing '#' is dropped only when there is no leading one: "5B3#" reduces to "5B3", while
    // "#5B#" keeps its last '#' and fails the digit test.
    if (rest.endsWith(u'#') && !rest.startsWith(u'#'))
        rest.chop(1);
    if (rest.startsWith(u'#'))
        rest.remove(0, 1);
    if (rest.startsWith(u"0x"_s, Qt::CaseInsensitive))
        rest.remove(0, 2);
    // Six or more remaining characters return false even when all are hex, so "5B3FD6" is not
    // partial.
    if (rest.size() > 5)
        return false;
    static const QRegularExpression hexDigits(u"^[0-9A-Fa-f]*$"_s);
    return hexDigits.match(rest).hasMatch();
}

QString extensionFromName(const QString &fileName)
{
    return LoginBackgroundFiles::extensionOf(fileName);
}

QString formatDateTime(const std::optional<QDateTime> &time)
{
    if (!time)
        return u"غير محدد"_s;
    return time->toLocalTime().toString(u"yyyy/MM/dd  HH:mm"_s);
}

int opacityPercent(double opacity)
{
    return int(std::lround(opacity * 100.0));
}

QDateTime pickedDateTime(QDate day, int hour, int minute)
{
    return QDateTime(day, QTime(hour, minute, 0), Qt::LocalTime);
}

QColor themeColorForKey(const QList<AppThemeCatalogItem> &themes, const QString &key)
{
    for (const AppThemeCatalogItem &theme : themes) {
        if (theme.themeKey == key)
            return theme.color();
    }
    // When no listed theme has the key, the built-in preset for the key is used, or
    // fallbackAppThemeId's when the key names no preset.
    return appThemePreset(appThemeIdFromKey(key).value_or(fallbackAppThemeId)).color;
}

SaveCheck checkSave(const SaveInput &input)
{
    SaveCheck check;
    const std::optional<QColor> defaultColor = parseThemeColorHex(input.defaultHexText);
    if (!defaultColor) {
        check.message = u"تحقق من لون الثيم الافتراضي."_s;
        check.fieldError = Side::defaultTheme;
        return check;
    }
    const std::optional<QColor> occasionColor = parseThemeColorHex(input.occasionHexText);
    if (!occasionColor) {
        check.message = u"تحقق من لون ثيم المناسبة."_s;
        check.fieldError = Side::occasion;
        return check;
    }
    const AdminVisualSettings &settings = input.settings;
    if (settings.occasionEnabled) {
        if (settings.occasionName.trimmed().isEmpty()) {
            check.message = u"اكتب اسم المناسبة قبل تفعيلها."_s;
            return check;
        }
        if (!settings.startsAt || !settings.endsAt) {
            check.message = u"حدد تاريخ ووقت البداية والانتهاء للمناسبة."_s;
            return check;
        }
    }
    if (settings.loginBackgroundEnabled && !input.hasImage) {
        check.message = u"اختر صورة خلفية أولًا أو عطّل عرض الخلفية الموسمية."_s;
        return check;
    }
    // This runs even for a disabled occasion when both times are set, and equal times fail because
    // the end must be strictly later.
    if (settings.startsAt && settings.endsAt && !(*settings.endsAt > *settings.startsAt)) {
        check.message = u"يجب أن يكون تاريخ الانتهاء بعد تاريخ البداية."_s;
        return check;
    }
    check.defaultColor = *defaultColor;
    check.occasionColor = *occasionColor;
    return check;
}

PermanentThemeCheck checkPermanentTheme(const QString &name, const QString &colorText, const QString &orderText,
                                        bool isActive)
{
    PermanentThemeCheck check;
    if (name.trimmed().isEmpty()) {
        check.generalError = u"اكتب اسمًا واضحًا للثيم."_s;
        return check;
    }
    const std::optional<QString> color = canonicalThemeColorHex(colorText);
    if (!color) {
        check.colorError = u"اكتب لونًا صحيحًا مثل \u2066#1E3A5F\u2069"_s;
        return check;
    }
    // At most nine digits keep toInt within int range; text that does not match becomes -1, which
    // the range test rejects. "+5" and "-0" pass as 5 and 0.
    static const QRegularExpression whole(u"^[+-]?[0-9]{1,9}$"_s);
    const QString order = orderText.trimmed();
    const int value = whole.match(order).hasMatch() ? order.toInt() : -1;
    if (value < 0 || value > 10000) {
        check.generalError = u"ترتيب الظهور يجب أن يكون رقمًا من 0 إلى 10000."_s;
        return check;
    }
    check.result = PermanentThemeResult{name.trimmed(), *color, isActive, value};
    return check;
}

QString newThemeAsk(const PermanentThemeResult &result)
{
    // There are always four lines, with blanks for an offered order or an active theme, so
    // positions stay fixed: "Sea", "#1e3a5f", offered and active give "Sea\n#1E3A5F\n\n".
    return QStringList{result.labelAr.trimmed(), result.colorHex.trimmed().toUpper(),
                       result.sortOrderOffered ? QString() : QString::number(result.sortOrder),
                       result.isActive ? QString() : u"0"_s}
        .join(u'\n');
}

int newThemeSortOrder(qsizetype listedThemes)
{
    // Three listed themes give 40.
    return int(listedThemes) * 10 + 10;
}

} // namespace AdminThemeForm
