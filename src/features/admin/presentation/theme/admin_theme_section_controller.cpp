/*
 * Holds the admin theme section's editable state and runs its loads and saves against the
 * visual-settings repository and the theme catalog. The setters change m_settings or the two hex
 * texts and emit changed(). load() replaces all of them with the backend's values, and markSaved()
 * takes a baseline that hasUnsavedEdits() compares against. save() uploads a picked background
 * first, then saves the settings, then deletes whichever stored file is no longer referred to.
 * savePermanentTheme() writes one catalog theme and carries its new colour into both the edited
 * and the baseline settings; both saves return at once while m_busy is set.
 */
#include "features/admin/presentation/theme/admin_theme_section_controller.h"

#include "features/admin/data/admin_visual_settings_repository.h"
#include "features/admin/presentation/shared/admin_creations.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "theme/app_theme_controller.h"
#include "theme/theme_color.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Shared text for every failure where the chosen file cannot be opened, read, recognised as an
// accepted format or decoded.
const QString unreadableImage = u"تعذر قراءة الصورة المختارة."_s;

// A new theme's key. The catalog read after the save is not part of it: the section reads the catalog again itself.
QCoro::Task<QString> addTheme(AppThemeCatalogRepository catalog, AdminThemeForm::PermanentThemeResult theme,
                              QString requestId)
{
    // An AppThemeCatalogRefreshError means the theme was written but the reread after it failed,
    // so its saved key is returned and the creation counts as made rather than failed; any other
    // exception propagates.
    try {
        const QString key = co_await catalog.saveAdminTheme(std::nullopt, theme.labelAr, theme.colorHex, theme.isActive,
                                                            theme.sortOrder, std::move(requestId));
        co_return key;
    } catch (const AppThemeCatalogRefreshError &error) {
        co_return error.savedKey();
    }
}

// Reads the admin catalog afresh and looks for an exact key match; it serves as the stands check
// for a created theme, and a failed read propagates to the caller.
QCoro::Task<bool> isThemeListed(AppThemeCatalogRepository catalog, QString key)
{
    const QList<AppThemeCatalogItem> themes = co_await catalog.getAdminThemes();
    const bool listed = std::any_of(themes.cbegin(), themes.cend(),
                                    [&key](const AppThemeCatalogItem &theme) { return theme.themeKey == key; });
    co_return listed;
}

} // namespace

// m_settings is declared before m_defaultHex and m_occasionHex, so the two hex texts start from
// the default-constructed settings; the list starts with the built-in themes until load()
// succeeds.
AdminThemeSectionController::AdminThemeSectionController(AdminVisualSettingsRepository &visualSettings,
                                                         AppThemeController &themeController, BackendClient &backend,
                                                         PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_visualSettings(visualSettings)
    , m_themeController(themeController)
    , m_catalog(backend, preferences)
    , m_creations(creationRequestsOf(backend))
    , m_themes(builtInThemeCatalogItems())
    , m_defaultHex(m_settings.defaultThemeColorHex)
    , m_occasionHex(m_settings.occasionThemeColorHex)
{
}

AdminThemeSectionController::~AdminThemeSectionController() = default;

// Keeps catalog order and leaves out every theme whose isActive is false.
QList<AppThemeCatalogItem> AdminThemeSectionController::activeThemes() const
{
    QList<AppThemeCatalogItem> active;
    std::copy_if(m_themes.cbegin(), m_themes.cend(), std::back_inserter(active),
                 [](const AppThemeCatalogItem &theme) { return theme.isActive; });
    return active;
}

// A stored path stops counting once clearImage() marks it for removal; a later pick counts again,
// since picking clears that flag.
bool AdminThemeSectionController::hasImage() const
{
    return m_picked.has_value() || (!m_removeImage && m_settings.loginBackgroundPath.has_value());
}

// Falls back step by step: a half-typed field that does not parse gives the settings' hex for that
// side, and if that does not parse either, the colour listed for the side's theme key in m_themes.
QColor AdminThemeSectionController::currentColor(Side side) const
{
    if (const std::optional<QColor> typed = parseThemeColorHex(hexText(side)))
        return *typed;
    const bool occasion = side == Side::occasion;
    if (const std::optional<QColor> held = parseThemeColorHex(occasion ? m_settings.occasionThemeColorHex
                                                                       : m_settings.defaultThemeColorHex))
        return *held;
    return AdminThemeForm::themeColorForKey(m_themes,
                                            occasion ? m_settings.occasionThemeKey : m_settings.defaultThemeKey);
}

// Both key and colour must match: after a preset is chosen and another hex is typed, the key stays
// but the tile is no longer marked.
bool AdminThemeSectionController::isPresetSelected(Side side, const AppThemeCatalogItem &theme) const
{
    const QString &key = side == Side::occasion ? m_settings.occasionThemeKey : m_settings.defaultThemeKey;
    return key == theme.themeKey && themeColorToHex(currentColor(side)) == theme.colorHex;
}

QString AdminThemeSectionController::publicUrlFor(const QString &path) const
{
    return m_visualSettings.publicUrlFor(path);
}

// Emits changed() before reading so the view shows loading and any earlier error disappears;
// nothing is applied until both reads succeed, so a failed catalog read leaves the previous
// settings and list in place.
QCoro::Task<> AdminThemeSectionController::load()
{
    const FlowGuard guard(this);
    m_loading = true;
    m_loadError.reset();
    Q_EMIT changed();
    try {
        AdminVisualSettings settings = co_await m_visualSettings.getRemoteSettings();
        // The controller may be destroyed while a read is pending; each await is followed by this
        // check so no member of a deleted object is touched.
        if (!guard.alive())
            co_return;
        QList<AppThemeCatalogItem> themes = co_await m_catalog.getAdminThemes();
        if (!guard.alive())
            co_return;
        // Replacing everything at once, together with resetting the hex texts, errors, pick and
        // removal flag, drops any edits made during the load; markSaved() then makes the loaded
        // values the baseline.
        m_settings = std::move(settings);
        m_themes = std::move(themes);
        m_defaultHex = m_settings.defaultThemeColorHex;
        m_occasionHex = m_settings.occasionThemeColorHex;
        m_defaultHexError.reset();
        m_occasionHexError.reset();
        m_picked.reset();
        m_removeImage = false;
        markSaved();
    } catch (const std::exception &error) {
        if (!guard.alive())
            co_return;
        // The connection advice only where the connection failed; a server's or a refusal's cause is told as such.
        m_loadError = RepeatableWrite::isTransportFailure(error)
            ? u"تعذر تحميل إعدادات الثيمات. تأكد من اتصال الإنترنت ثم أعد المحاولة."_s
            : backendFailureText(u"تعذر تحميل إعدادات الثيمات"_s, error);
    }
    // Reached after success or after a caught failure, but not when the guard found the controller
    // gone.
    m_loading = false;
    Q_EMIT changed();
}

// Every failure emits a message and returns, leaving the previous pick and removal flag as they
// were; the checks run from cheapest to dearest: file size, read, format, header dimensions, full
// decode.
void AdminThemeSectionController::pickImageFile(const QString &path)
{
    const QFileInfo info(path);
    // A missing file skips this check and fails at open() below.
    if (info.exists() && info.size() > AdminThemeForm::maxImageBytes) {
        Q_EMIT message(u"حجم الصورة أكبر من 8 ميجابايت. اختر صورة أصغر."_s, AdminMessageKind::failure);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Q_EMIT message(unreadableImage, AdminMessageKind::failure);
        return;
    }
    // Read at most one byte past the limit: a file that grew since it was measured is still refused.
    const QByteArray bytes = file.read(AdminThemeForm::maxImageBytes + 1);
    if (bytes.isEmpty()) {
        Q_EMIT message(unreadableImage, AdminMessageKind::failure);
        return;
    }
    if (bytes.size() > AdminThemeForm::maxImageBytes) {
        Q_EMIT message(u"حجم الصورة أكبر من 8 ميجابايت. اختر صورة أصغر."_s, AdminMessageKind::failure);
        return;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The buffer carries no file name, so QImageReader judges the format from the bytes alone, not
    // from the extension.
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg" && format != "webp") {
        Q_EMIT message(unreadableImage, AdminMessageKind::failure);
        return;
    }
    // size() reads only the header, so oversized images are refused before a full decode allocates
    // their pixels.
    const QSize size = reader.size();
    if (!size.isValid()) {
        Q_EMIT message(unreadableImage, AdminMessageKind::failure);
        return;
    }
    // The sides are tested first; the area is computed in 64 bits so width times height cannot
    // overflow int.
    if (size.width() > AdminThemeForm::maxImageSide || size.height() > AdminThemeForm::maxImageSide
        || qint64(size.width()) * size.height() > AdminThemeForm::maxImagePixels) {
        Q_EMIT message(u"أبعاد الصورة كبيرة جدًا. اختر صورة أصغر."_s, AdminMessageKind::failure);
        return;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        Q_EMIT message(unreadableImage, AdminMessageKind::failure);
        return;
    }
    // A name that is blank after trimming gets a fallback; the name is later passed to
    // extensionFromName for the upload, and a non-blank name is kept untrimmed.
    const QString name = info.fileName().trimmed().isEmpty() ? u"background.jpg"_s : info.fileName();
    // A new pick replaces any removal request: save() uploads it and then deletes the old stored
    // file once the settings are saved.
    m_picked = PickedImage{bytes, name, std::move(image)};
    m_removeImage = false;
    Q_EMIT changed();
}

// Drops any pick, marks the stored image for removal and switches the login background off.
void AdminThemeSectionController::clearImage()
{
    m_picked.reset();
    m_removeImage = true;
    m_settings.loginBackgroundEnabled = false;
    Q_EMIT changed();
}

void AdminThemeSectionController::setOccasionEnabled(bool enabled)
{
    m_settings.occasionEnabled = enabled;
    Q_EMIT changed();
}

// An identical name returns without emitting, so repeated text updates cause no redraws.
void AdminThemeSectionController::setOccasionName(const QString &name)
{
    if (m_settings.occasionName == name)
        return;
    m_settings.occasionName = name;
    Q_EMIT changed();
}

void AdminThemeSectionController::setLoginBackgroundEnabled(bool enabled)
{
    m_settings.loginBackgroundEnabled = enabled;
    Q_EMIT changed();
}

void AdminThemeSectionController::setFit(AppLoginBackgroundFit fit)
{
    m_settings.loginBackgroundFit = fit;
    Q_EMIT changed();
}

// Values outside the range are pulled in, e.g. 0.9 becomes 0.82 and 0.1 becomes 0.2; a clamped
// value equal to the current one emits nothing.
void AdminThemeSectionController::setOverlayOpacity(double opacity)
{
    const double clamped = std::clamp(opacity, 0.2, 0.82);
    if (qFuzzyCompare(m_settings.overlayOpacity, clamped))
        return;
    m_settings.overlayOpacity = clamped;
    Q_EMIT changed();
}

// Stored as given, nullopt included; the dates are only checked through AdminThemeForm::checkSave
// when saving.
void AdminThemeSectionController::setStartsAt(std::optional<QDateTime> time)
{
    m_settings.startsAt = std::move(time);
    Q_EMIT changed();
}

void AdminThemeSectionController::setEndsAt(std::optional<QDateTime> time)
{
    m_settings.endsAt = std::move(time);
    Q_EMIT changed();
}

// Sets the key and the hex together and overwrites the field text, which also drops any pending
// field error for that side.
void AdminThemeSectionController::usePresetColor(Side side, const AppThemeCatalogItem &theme)
{
    if (side == Side::occasion) {
        m_occasionHex = theme.colorHex;
        m_occasionHexError.reset();
        m_settings.occasionThemeKey = theme.themeKey;
        m_settings.occasionThemeColorHex = theme.colorHex;
    } else {
        m_defaultHex = theme.colorHex;
        m_defaultHexError.reset();
        m_settings.defaultThemeKey = theme.themeKey;
        m_settings.defaultThemeColorHex = theme.colorHex;
    }
    Q_EMIT changed();
}

// Runs on each edit: the text is kept exactly as typed, an error appears only when the text is
// neither a colour nor a partial hex, and the settings' hex changes only for a parseable colour,
// stored in canonical form; the theme key is never changed here.
void AdminThemeSectionController::handleHexChanged(Side side, const QString &text)
{
    const std::optional<QColor> color = parseThemeColorHex(text);
    std::optional<QString> error;
    if (!color && !AdminThemeForm::isPartialHexInput(text))
        error = AdminThemeForm::hexFieldError(side, false);
    if (side == Side::occasion) {
        m_occasionHex = text;
        m_occasionHexError = error;
        if (color)
            m_settings.occasionThemeColorHex = themeColorToHex(*color);
    } else {
        m_defaultHex = text;
        m_defaultHexError = error;
        if (color)
            m_settings.defaultThemeColorHex = themeColorToHex(*color);
    }
    Q_EMIT changed();
}

// Unlike handleHexChanged, a partial text counts as an error here; on success the field text and
// the settings' hex both take the canonical form.
std::optional<QString> AdminThemeSectionController::commitHexInput(Side side)
{
    const std::optional<QString> canonical = canonicalThemeColorHex(hexText(side));
    std::optional<QString> &error = side == Side::occasion ? m_occasionHexError : m_defaultHexError;
    if (!canonical) {
        error = AdminThemeForm::hexFieldError(side, true);
        Q_EMIT changed();
        return std::nullopt;
    }
    error.reset();
    (side == Side::occasion ? m_occasionHex : m_defaultHex) = *canonical;
    (side == Side::occasion ? m_settings.occasionThemeColorHex : m_settings.defaultThemeColorHex) = *canonical;
    Q_EMIT changed();
    return canonical;
}

// The colour is turned into hex once, and that text goes into both the field and the settings,
// clearing the side's error.
void AdminThemeSectionController::setPickedColor(Side side, const QColor &color)
{
    const QString hex = themeColorToHex(color);
    if (side == Side::occasion) {
        m_occasionHex = hex;
        m_occasionHexError.reset();
        m_settings.occasionThemeColorHex = hex;
    } else {
        m_defaultHex = hex;
        m_defaultHexError.reset();
        m_settings.defaultThemeColorHex = hex;
    }
    Q_EMIT changed();
}

QCoro::Task<> AdminThemeSectionController::save()
{
    // A settings save or theme save already running makes this a no-op with no message.
    if (m_busy)
        co_return;
    // Validation sees the field texts rather than the settings' hex; on failure only the side
    // named by the check gets a field error, and the check's message is shown.
    const AdminThemeForm::SaveCheck check = AdminThemeForm::checkSave(
        {m_defaultHex, m_occasionHex, m_settings, hasImage()});
    if (!check.passed()) {
        if (check.fieldError == Side::defaultTheme)
            m_defaultHexError = AdminThemeForm::hexFieldError(Side::defaultTheme, false);
        else if (check.fieldError == Side::occasion)
            m_occasionHexError = AdminThemeForm::hexFieldError(Side::occasion, true);
        Q_EMIT changed();
        Q_EMIT message(*check.message, AdminMessageKind::failure);
        co_return;
    }

    const FlowGuard guard(this);
    AdminVisualSettingsRepository &repository = m_visualSettings;
    setBusy(true);
    // newPath starts as the stored path, or none when removal was asked; a successful upload below
    // replaces it.
    const std::optional<QString> oldPath = m_settings.loginBackgroundPath;
    std::optional<QString> newPath = m_removeImage ? std::nullopt : oldPath;
    std::optional<QString> uploaded;
    // What is saved besides the image's path is fixed now: the save goes on if the section closes meanwhile.
    AdminVisualSettings toSave = m_settings;
    toSave.defaultThemeColorHex = themeColorToHex(check.defaultColor);
    toSave.occasionThemeColorHex = themeColorToHex(check.occasionColor);
    const bool backgroundWanted = m_settings.loginBackgroundEnabled;
    // The pick and the background switch are copied before any await, so edits made during the
    // save do not change what is uploaded or saved.
    std::optional<PickedImage> picked = m_picked;
    bool savedRemotely = false;
    bool appliedLocally = false;
    try {
        if (picked) {
            uploaded = co_await repository.uploadLoginBackground(picked->bytes,
                                                                 AdminThemeForm::extensionFromName(picked->fileName));
            newPath = uploaded;
        }
        toSave.loginBackgroundPath = newPath;
        // The background stays enabled only with a path: for example, switched on with the image
        // cleared and nothing picked gives no path and enabled false.
        toSave.loginBackgroundEnabled = backgroundWanted && newPath.has_value();
        co_await repository.saveSettings(toSave);
        // Both flags are set only when saveSettings returns; AdminVisualSettingsNotAppliedError
        // sets only savedRemotely, so the form takes the saved values while the failure message is
        // still shown.
        savedRemotely = true;
        appliedLocally = true;
    } catch (const AdminVisualSettingsNotAppliedError &) {
        savedRemotely = true; // the backend holds the new settings, which refer to the new image
    } catch (const std::exception &) {
        // the upload or the procedure failed
    }

    // After a remote save the old file is deleted only if the path changed; otherwise the fresh
    // upload is deleted. For example, with old path a and upload b, a failed save deletes b and
    // keeps a, while a successful one deletes a.
    if (savedRemotely) {
        if (oldPath && oldPath != newPath)
            co_await repository.deleteBackground(*oldPath);
    } else if (uploaded) {
        co_await repository.deleteBackground(*uploaded);
    }
    // The cleanup above runs even when the section has closed; only the state and messages below
    // need the controller alive.
    if (!guard.alive())
        co_return;
    // takeOverSaved gets toSave, so the canonical colours and the actual background path become
    // both what is shown and the baseline.
    if (savedRemotely)
        takeOverSaved(toSave, check.defaultColor, check.occasionColor);
    if (appliedLocally)
        Q_EMIT message(u"تم حفظ الثيم العام وإعدادات المناسبة."_s, AdminMessageKind::success);
    else
        Q_EMIT message(u"تعذر حفظ إعدادات الثيم. تحقق من الاتصال والصلاحية."_s, AdminMessageKind::failure);
    setBusy(false);
}

// Clears the pick and the removal flag along with the errors, so hasUnsavedEdits() reports false
// right after.
void AdminThemeSectionController::takeOverSaved(const AdminVisualSettings &saved, const QColor &defaultColor,
                                                const QColor &occasionColor)
{
    m_settings = saved;
    m_defaultHex = themeColorToHex(defaultColor);
    m_occasionHex = themeColorToHex(occasionColor);
    m_defaultHexError.reset();
    m_occasionHexError.reset();
    m_picked.reset();
    m_removeImage = false;
    markSaved();
    Q_EMIT changed();
}

// The baseline holds only the settings and the two texts; the pick and removal flag are checked
// separately in hasUnsavedEdits().
void AdminThemeSectionController::markSaved()
{
    m_savedSettings = m_settings;
    m_savedDefaultHex = m_defaultHex;
    m_savedOccasionHex = m_occasionHex;
}

bool AdminThemeSectionController::hasUnsavedEdits() const
{
    // While loading, or after a failed load, nothing counts as unsaved.
    if (m_loading || m_loadError)
        return false;
    return m_settings != m_savedSettings || m_defaultHex != m_savedDefaultHex || m_occasionHex != m_savedOccasionHex
        || m_picked.has_value() || m_removeImage;
}

QCoro::Task<> AdminThemeSectionController::savePermanentTheme(std::optional<AppThemeCatalogItem> theme,
                                                              AdminThemeForm::PermanentThemeResult result)
{
    // Shares m_busy with save(), so a theme save and a settings save never overlap.
    if (m_busy)
        co_return;
    const FlowGuard guard(this);
    const bool isNew = !theme.has_value();
    setBusy(true);
    // The outcome stays failed unless the success path or a catch branch below sets another.
    enum class Outcome { saved, savedNotRefreshed, inUse, gone, unknown, failed } outcome = Outcome::failed;
    QString savedKey;
    QList<AppThemeCatalogItem> themes;
    // Built before the await: GCC 12 mishandles a conditional's temporary inside a co_await expression.
    std::optional<QString> key;
    if (theme)
        key = theme->themeKey;
    // A new theme is known by what the administrator entered, from this section or one opened anew. An edit sets the
    // theme's fields: its id serves the resends of this press alone, so that an edit back to earlier fields is made.
    std::optional<CreationRequest> creation;
    // Only new themes get a request from m_creations; an existing theme is written directly below.
    if (isNew)
        creation = m_creations.requestFor(u"theme"_s, AdminThemeForm::newThemeAsk(result));
    try {
        if (creation) {
            AdminCreation adding;
            adding.send = [catalog = m_catalog, result](QString requestId) {
                return addTheme(catalog, result, std::move(requestId));
            };
            adding.stands = [catalog = m_catalog](QString made) { return isThemeListed(catalog, std::move(made)); };
            savedKey = co_await createStandingOnce(*creation, std::move(adding));
        } else {
            savedKey = co_await m_catalog.saveAdminTheme(std::move(key), result.labelAr, result.colorHex,
                                                         result.isActive, result.sortOrder,
                                                         RepeatableWrite::newRequestId());
        }
        if (!guard.alive())
            co_return;
        // After the write, the catalog is read again and the app's theme controller refreshed; if
        // either throws, savedKey is already set and the std::exception branch reports
        // savedNotRefreshed.
        themes = co_await m_catalog.getAdminThemes();
        if (!guard.alive())
            co_return;
        co_await m_themeController.refreshThemeCatalog(true);
        outcome = Outcome::saved;
    } catch (const AppThemeCatalogRefreshError &error) {
        savedKey = error.savedKey();
        outcome = Outcome::savedNotRefreshed;
    } catch (const AppThemeInUseError &) {
        outcome = Outcome::inUse;
    } catch (const std::exception &error) {
        // For example, a write that succeeds followed by a failing read gives savedNotRefreshed, a
        // refusal with status 404 gives gone, an unknown result gives unknown, and anything else
        // stays failed.
        const auto *refusal = dynamic_cast<const BackendError *>(&error);
        if (!savedKey.isEmpty())
            outcome = Outcome::savedNotRefreshed; // saved; reading the catalog again failed
        else if (refusal && refusal->status() == 404)
            outcome = Outcome::gone; // another administrator deleted it meanwhile
        else if (RepeatableWrite::isOutcomeUnknown(error))
            outcome = Outcome::unknown;
    }
    if (!guard.alive())
        co_return;
    // The message is sent before the list is read again; busy is cleared only if the controller
    // survived the reread.
    if (outcome == Outcome::gone) {
        Q_EMIT message(u"لم يعد هذا الثيم موجودًا، فربما حذفه مدير آخر. حُدّثت القائمة."_s, AdminMessageKind::failure);
        co_await reloadThemes();
        if (!guard.alive())
            co_return;
        setBusy(false);
        co_return;
    }
    // When the saved theme is the default or occasion theme, both the edited and the baseline
    // settings take its new colour, so editing, say, the default theme's colour does not show up
    // as an unsaved edit; m_themes is replaced only when the reread succeeded.
    if (outcome == Outcome::saved || outcome == Outcome::savedNotRefreshed) {
        if (savedKey == m_settings.defaultThemeKey)
            m_settings.defaultThemeColorHex = result.colorHex;
        if (savedKey == m_settings.occasionThemeKey)
            m_settings.occasionThemeColorHex = result.colorHex;
        // Both fields show the settings again: a half-typed colour in the other field is dropped too.
        m_defaultHex = m_settings.defaultThemeColorHex;
        m_occasionHex = m_settings.occasionThemeColorHex;
        // The stored settings took the theme's new colour as well; only the edits still unsaved remain unsaved.
        if (savedKey == m_savedSettings.defaultThemeKey)
            m_savedSettings.defaultThemeColorHex = result.colorHex;
        if (savedKey == m_savedSettings.occasionThemeKey)
            m_savedSettings.occasionThemeColorHex = result.colorHex;
        m_savedDefaultHex = m_savedSettings.defaultThemeColorHex;
        m_savedOccasionHex = m_savedSettings.occasionThemeColorHex;
        if (outcome == Outcome::saved)
            m_themes = std::move(themes);
        // Passes the current settings, unsaved edits included, to the repository's apply.
        m_visualSettings.apply(m_settings);
        Q_EMIT changed();
    }
    // Each outcome sends exactly one message; gone already sent its message above.
    switch (outcome) {
    case Outcome::saved:
        Q_EMIT message(isNew ? u"تمت إضافة الثيم الدائم."_s : u"تم تحديث الثيم الدائم."_s, AdminMessageKind::success);
        break;
    case Outcome::savedNotRefreshed:
        Q_EMIT message(u"تم حفظ الثيم الدائم لكن تعذر تحديث القائمة."_s, AdminMessageKind::info);
        break;
    case Outcome::inUse:
        Q_EMIT message(u"لا يمكن تعطيل هذا الثيم لأنه مستخدم حاليًا كثيم عام أو موسمي."_s, AdminMessageKind::failure);
        break;
    case Outcome::unknown:
        Q_EMIT message(mayHaveBeenSavedText({.name = u"الثيم الدائم"_s}, u"أعد الحفظ للتحقق: لن يُضاف الثيم مرتين."_s),
                       AdminMessageKind::uncertain);
        break;
    case Outcome::gone: // told above
        break;
    case Outcome::failed:
        Q_EMIT message(u"تعذر حفظ الثيم الدائم. تحقق من البيانات والصلاحية."_s, AdminMessageKind::failure);
        break;
    }
    // Not reached when the guard found the controller gone, since the early returns above skip it.
    setBusy(false);
}

QCoro::Task<> AdminThemeSectionController::reloadThemes()
{
    const FlowGuard guard(this);
    std::optional<QList<AppThemeCatalogItem>> themes;
    try {
        // A failed read is swallowed, so callers never see an exception from this reread.
        themes = co_await m_catalog.getAdminThemes();
    } catch (const std::exception &) {
        // the list stays as it was; the gone theme's next write says so again
    }
    if (!guard.alive() || !themes)
        co_return;
    m_themes = std::move(*themes);
    Q_EMIT changed();
}

void AdminThemeSectionController::setBusy(bool busy)
{
    // Emits only on an actual change, so repeated setBusy(false) calls cause no redraws.
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}
