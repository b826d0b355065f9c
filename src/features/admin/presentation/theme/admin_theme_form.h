#pragma once

#include "features/admin/domain/admin_visual_settings.h"
#include "theme/app_theme_catalog_item.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The rules of the admin theme section: what its hex fields accept, how it writes dates and the dimming, which
// save it refuses and why, and what the permanent-theme editor accepts.
namespace AdminThemeForm {

enum class Side { occasion, defaultTheme };

inline constexpr qint64 maxImageBytes = 8388608;
// Larger images fail to decode within Qt's default allocation limit on the sign-in screen.
inline constexpr int maxImageSide = 8192;
inline constexpr qint64 maxImagePixels = 24000000;

// The message of a hex field that cannot become a colour, and of the same field when Enter is pressed.
QString hexFieldError(Side side, bool onEnter);

// A text on its way to a colour: up to five hex digits after spaces, a leading or trailing "#" and "0x" are dropped.
bool isPartialHexInput(const QString &text);
// jpg, jpeg, png or webp from the name's last extension, lower-cased; jpg for anything else.
QString extensionFromName(const QString &fileName);
// "غير محدد", or the local time as 2025/09/23  08:05.
QString formatDateTime(const std::optional<QDateTime> &time);
// The opacity as a whole percentage, halves away from zero: 0.625 gives 63.
int opacityPercent(double opacity);
// The local date-time of the day at the hour and minute, seconds 0.
QDateTime pickedDateTime(QDate day, int hour, int minute);

// The colour of the first theme with the key; else the built-in theme's; purple's for any other key.
QColor themeColorForKey(const QList<AppThemeCatalogItem> &themes, const QString &key);

// What the section holds when it saves.
struct SaveInput {
    QString defaultHexText;
    QString occasionHexText;
    AdminVisualSettings settings;
    bool hasImage = false;
};

// The outcome of the save's checks: a message and the field whose error it sets, or the two colours to save.
struct SaveCheck {
    std::optional<QString> message;
    std::optional<Side> fieldError;
    QColor defaultColor;
    QColor occasionColor;
    bool passed() const { return !message.has_value(); }
};

SaveCheck checkSave(const SaveInput &input);

// The permanent-theme editor's answer.
struct PermanentThemeResult {
    QString labelAr;
    QString colorHex;
    bool isActive = true;
    int sortOrder = 0;
    // The order is the one the editor offered a new theme (the list's next), not one the administrator typed.
    bool sortOrderOffered = false;
    friend bool operator==(const PermanentThemeResult &, const PermanentThemeResult &) = default;
};

// What the administrator asked of a new theme, by which the request that adds it is known: the name and the colour,
// the order only where it is not the offered one, and the availability only where it was switched off.
QString newThemeAsk(const PermanentThemeResult &result);

struct PermanentThemeCheck {
    std::optional<QString> generalError;
    std::optional<QString> colorError;
    std::optional<PermanentThemeResult> result;
};

PermanentThemeCheck checkPermanentTheme(const QString &name, const QString &colorText, const QString &orderText,
                                        bool isActive);
// A new theme's order: ten more than ten times the listed themes.
int newThemeSortOrder(qsizetype listedThemes);

} // namespace AdminThemeForm
