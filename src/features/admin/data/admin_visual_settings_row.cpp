/*
 * Converts the administrators' visual settings to and from JSON in three shapes: the backend row,
 * the cache text and the save call's parameters. fromMap reads a row leniently and also reads the
 * cache, because fromCacheText parses the text and passes the object to it. toDatabaseMap writes
 * the whole row, and toCacheText turns that row into compact text. toSaveParameters builds the p_
 * parameters. Colours and opacity are normalised both when read and when written, so an opacity
 * outside the range or an unreadable colour leaves this code as a bounded value.
 */
#include "features/admin/data/admin_visual_settings_row.h"

#include "platform/json/iso_date_time.h"
#include "platform/json/lenient_json.h"
#include "theme/app_theme_id.h"
#include "theme/theme_color.h"

#include <QColor>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace AdminVisualSettingsRow {

namespace {

// Opacity bounds: a stored 0.95 is read and written as 0.82, and 0.1 as 0.2. A missing or
// unreadable value reads as 0.58, which already lies inside the range.
constexpr double minimumOpacity = 0.2;
constexpr double maximumOpacity = 0.82;
constexpr double defaultOpacity = 0.58;

// The preset colour of the key's built-in theme; purple's for any other key.
QColor adminThemeFallbackColor(const QString &themeKey)
{
    return appThemePreset(appThemeIdFromKey(themeKey).value_or(fallbackAppThemeId)).color;
}

QString themeKeyFromValue(const QJsonValue &value, const QString &fallback)
{
    // Keys are compared in lower case, so " Purple " becomes "purple". Blank text takes the
    // fallback, which lets the occasion key inherit the default key.
    const QString key = LenientJson::text(value).trimmed().toLower();
    return key.isEmpty() ? fallback : key;
}

std::optional<QString> nullableText(const QJsonValue &value)
{
    // Blank or whitespace-only text becomes nullopt, so textOrNull writes it back as JSON null
    // rather than as an empty string.
    const QString text = LenientJson::text(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

double clampedOpacity(double opacity)
{
    return std::clamp(opacity, minimumOpacity, maximumOpacity);
}

double normalizeOpacity(const QJsonValue &value)
{
    return clampedOpacity(LenientJson::number(value).value_or(defaultOpacity));
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue timeOrNull(const std::optional<QDateTime> &time)
{
    // Times are written as UTC text whatever their time spec, so the cache and the backend carry
    // one form.
    return time ? QJsonValue(IsoDateTime::toUtcText(*time)) : QJsonValue(QJsonValue::Null);
}

// The colour's text, or the preset colour of the theme's key when it is no colour.
QString colorFromValue(const QJsonValue &value, const QString &themeKey)
{
    return normalizeThemeColorHex(LenientJson::optionalText(value), adminThemeFallbackColor(themeKey));
}

QString colorText(const QString &colorHex, const QString &themeKey)
{
    // The same fallback rule as colorFromValue, applied on the way out, so a colour edited into
    // something that is not a colour is written as the theme's preset colour.
    return normalizeThemeColorHex(colorHex, adminThemeFallbackColor(themeKey));
}

} // namespace

AdminVisualSettings fromMap(const QJsonObject &row)
{
    AdminVisualSettings settings;
    // A missing key reads as false.
    settings.loginBackgroundEnabled = LenientJson::exactTrue(row.value(u"login_background_enabled"));
    // Rows written before occasions had their own switch carried only the background's.
    settings.occasionEnabled = row.contains(u"occasion_enabled")
        ? LenientJson::exactTrue(row.value(u"occasion_enabled"))
        : settings.loginBackgroundEnabled;
    // Keys are read before colours, and the default key before the occasion key. The occasion key
    // falls back to the default key, and each colour's fallback depends on its key. For example,
    // default_theme_id "green" with no occasion_theme_id gives "green" for both keys.
    settings.defaultThemeKey = themeKeyFromValue(row.value(u"default_theme_id"), u"purple"_s);
    settings.occasionThemeKey = themeKeyFromValue(row.value(u"occasion_theme_id"), settings.defaultThemeKey);
    settings.defaultThemeColorHex = colorFromValue(row.value(u"default_theme_color"), settings.defaultThemeKey);
    settings.occasionThemeColorHex = colorFromValue(row.value(u"occasion_theme_color"), settings.occasionThemeKey);
    settings.occasionName = LenientJson::text(row.value(u"occasion_name")).trimmed();
    settings.loginBackgroundPath = nullableText(row.value(u"login_background_path"));
    settings.startsAt = LenientJson::dateTime(row.value(u"starts_at"));
    settings.endsAt = LenientJson::dateTime(row.value(u"ends_at"));
    settings.overlayOpacity = normalizeOpacity(row.value(u"overlay_opacity"));
    // A missing fit value reaches appLoginBackgroundFitFromStorage as an empty optional rather
    // than as empty text.
    settings.loginBackgroundFit = appLoginBackgroundFitFromStorage(
        LenientJson::optionalText(row.value(u"login_background_fit")));
    return settings;
}

QJsonObject toDatabaseMap(const AdminVisualSettings &settings, const QDateTime &now)
{
    // The id is always "global" and updated_by is always null. The caller supplies updated_at, so
    // a test can fix the time.
    return QJsonObject{
        {u"id"_s, u"global"_s},
        {u"default_theme_id"_s, settings.defaultThemeKey},
        {u"default_theme_color"_s, colorText(settings.defaultThemeColorHex, settings.defaultThemeKey)},
        {u"occasion_enabled"_s, settings.occasionEnabled},
        {u"occasion_theme_id"_s, settings.occasionThemeKey},
        {u"occasion_theme_color"_s, colorText(settings.occasionThemeColorHex, settings.occasionThemeKey)},
        {u"login_background_enabled"_s, settings.loginBackgroundEnabled},
        {u"occasion_name"_s, settings.occasionName.trimmed()},
        {u"login_background_path"_s, textOrNull(settings.loginBackgroundPath)},
        {u"starts_at"_s, timeOrNull(settings.startsAt)},
        {u"ends_at"_s, timeOrNull(settings.endsAt)},
        {u"overlay_opacity"_s, clampedOpacity(settings.overlayOpacity)},
        {u"login_background_fit"_s, appLoginBackgroundFitName(settings.loginBackgroundFit)},
        {u"updated_by"_s, QJsonValue(QJsonValue::Null)},
        {u"updated_at"_s, IsoDateTime::toUtcText(now)},
    };
}

AdminVisualSettings fromCacheText(const std::optional<QString> &text)
{
    // A missing or blank cache gives the default settings without attempting a parse.
    if (!text || text->trimmed().isEmpty())
        return AdminVisualSettings();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    // Valid JSON that is an array or a scalar also gives the defaults.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return AdminVisualSettings();
    return fromMap(document.object());
}

QString toCacheText(const AdminVisualSettings &settings, const QDateTime &now)
{
    // Compact output keeps the stored text on one line. fromCacheText reads it back through
    // fromMap.
    return QString::fromUtf8(QJsonDocument(toDatabaseMap(settings, now)).toJson(QJsonDocument::Compact));
}

QJsonObject toSaveParameters(const AdminVisualSettings &settings)
{
    // Unlike toDatabaseMap, this leaves out id, updated_by and updated_at. Every name carries the
    // p_ prefix.
    return QJsonObject{
        {u"p_default_theme_id"_s, settings.defaultThemeKey},
        {u"p_default_theme_color"_s, colorText(settings.defaultThemeColorHex, settings.defaultThemeKey)},
        {u"p_occasion_enabled"_s, settings.occasionEnabled},
        {u"p_occasion_theme_id"_s, settings.occasionThemeKey},
        {u"p_occasion_theme_color"_s, colorText(settings.occasionThemeColorHex, settings.occasionThemeKey)},
        {u"p_login_background_enabled"_s, settings.loginBackgroundEnabled},
        {u"p_occasion_name"_s, settings.occasionName.trimmed()},
        {u"p_login_background_path"_s, textOrNull(settings.loginBackgroundPath)},
        {u"p_login_background_fit"_s, appLoginBackgroundFitName(settings.loginBackgroundFit)},
        {u"p_starts_at"_s, timeOrNull(settings.startsAt)},
        {u"p_ends_at"_s, timeOrNull(settings.endsAt)},
        {u"p_overlay_opacity"_s, clampedOpacity(settings.overlayOpacity)},
    };
}

} // namespace AdminVisualSettingsRow
