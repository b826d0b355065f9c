#pragma once

#include "features/admin/domain/admin_visual_settings.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "features/admin/presentation/theme/admin_theme_form.h"
#include "platform/backend/creation_request_id.h"
#include "theme/app_theme_catalog_item.h"
#include "theme/data/app_theme_catalog_repository.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class AdminVisualSettingsRepository;
class AppThemeController;
class BackendClient;
class PreferencesStore;

// The admin theme section's state: the visual settings being edited with the two hex fields, the theme catalog, the
// picked background image, and the saves of the settings and of permanent themes, one at a time under the busy flag.
// changed() announces every change.
class AdminThemeSectionController : public QObject
{
    Q_OBJECT

public:
    using Side = AdminThemeForm::Side;

    struct PickedImage {
        QByteArray bytes;
        QString fileName;
        QImage image; // decoded once, for the preview
    };

    AdminThemeSectionController(AdminVisualSettingsRepository &visualSettings, AppThemeController &themeController,
                                BackendClient &backend, PreferencesStore &preferences, QObject *parent = nullptr);
    ~AdminThemeSectionController() override;

    const AdminVisualSettings &settings() const { return m_settings; }
    const QList<AppThemeCatalogItem> &themes() const { return m_themes; }
    QList<AppThemeCatalogItem> activeThemes() const;
    const QString &hexText(Side side) const { return side == Side::occasion ? m_occasionHex : m_defaultHex; }
    const std::optional<QString> &hexError(Side side) const
    {
        return side == Side::occasion ? m_occasionHexError : m_defaultHexError;
    }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    const std::optional<PickedImage> &pickedImage() const { return m_picked; }
    bool removeImage() const { return m_removeImage; }
    // Picked bytes, or a stored path that is not being removed.
    bool hasImage() const;
    // Whether the form holds edits the last load or save does not: leaving the section would drop them.
    bool hasUnsavedEdits() const;
    // The field's colour, else the side's colour in the settings, else its key's.
    QColor currentColor(Side side) const;
    // The preview's colour: the occasion's current colour.
    QColor previewColor() const { return currentColor(Side::occasion); }
    bool isPresetSelected(Side side, const AppThemeCatalogItem &theme) const;
    QString publicUrlFor(const QString &path) const;

    // Nothing is thrown by any of these.
    QCoro::Task<> load();
    QCoro::Task<> save();
    // Reads the chosen file: its size is checked before reading, the bytes must decode as jpg, png or webp within
    // 8192 px a side and 24 megapixels.
    void pickImageFile(const QString &path);
    void clearImage();

    void setOccasionEnabled(bool enabled);
    void setOccasionName(const QString &name);
    void setLoginBackgroundEnabled(bool enabled);
    void setFit(AppLoginBackgroundFit fit);
    void setOverlayOpacity(double opacity);
    void setStartsAt(std::optional<QDateTime> time);
    void setEndsAt(std::optional<QDateTime> time);

    void usePresetColor(Side side, const AppThemeCatalogItem &theme);
    void handleHexChanged(Side side, const QString &text);
    // Enter in the field: the canonical text to show, or nothing when the text is no colour.
    std::optional<QString> commitHexInput(Side side);
    void setPickedColor(Side side, const QColor &color);

    // The permanent-theme editor's save (existing theme, or none for a new one).
    QCoro::Task<> savePermanentTheme(std::optional<AppThemeCatalogItem> theme,
                                     AdminThemeForm::PermanentThemeResult result);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    void setBusy(bool busy);
    // Reads the catalog again after a write on a theme found gone; a failed read keeps the list.
    QCoro::Task<> reloadThemes();
    void takeOverSaved(const AdminVisualSettings &saved, const QColor &defaultColor, const QColor &occasionColor);
    // What the form now shows is what is stored.
    void markSaved();

    AdminVisualSettingsRepository &m_visualSettings;
    AppThemeController &m_themeController;
    AppThemeCatalogRepository m_catalog;
    // The same new theme saved again after an answer that never came keeps its request id, also from the section
    // opened anew: found, not added twice, while the theme it made is in the catalog.
    CreationRequests &m_creations;
    AdminVisualSettings m_settings;
    QList<AppThemeCatalogItem> m_themes;
    QString m_defaultHex;
    QString m_occasionHex;
    std::optional<QString> m_defaultHexError;
    std::optional<QString> m_occasionHexError;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_loadError;
    std::optional<PickedImage> m_picked;
    bool m_removeImage = false;
    // As last loaded or saved, to tell unsaved edits by.
    AdminVisualSettings m_savedSettings;
    QString m_savedDefaultHex;
    QString m_savedOccasionHex;
};
