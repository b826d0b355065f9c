#pragma once

#include "features/admin/presentation/shared/admin_pages_services.h"
#include "features/admin/presentation/theme/admin_theme_section_controller.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

class AdminMessages;
class AdminThemeColorEditor;
class AdminThemePreview;
class AppChoiceChip;
class AppFlowLayout;
class AppPrimaryButton;
class AppSecondaryButton;
class AppSwitch;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
class QVBoxLayout;

// The admin panel's theme section: the permanent themes of the catalog, the program's default theme, and the
// occasion with its theme, dates and login background, saved together as the administrators' visual settings.
class AdminThemeSection : public QWidget
{
    Q_OBJECT

public:
    AdminThemeSection(const AdminPagesServices &services, AdminMessages &messages, QWidget *parent = nullptr);
    ~AdminThemeSection() override;

    AdminThemeSectionController &controller() { return m_controller; }
    // Null until the first load has succeeded.
    QWidget *content() const { return m_content; }
    AdminThemeColorEditor *colorEditor(AdminThemeForm::Side side) const;
    AppSwitch *occasionSwitch() const { return m_occasionSwitch; }
    QLineEdit *occasionNameField() const { return m_occasionName; }
    AppSwitch *backgroundSwitch() const { return m_backgroundSwitch; }
    AppSecondaryButton *pickImageButton() const { return m_pickImage; }
    AppSecondaryButton *clearImageButton() const { return m_clearImage; }
    QSlider *opacitySlider() const { return m_opacity; }
    QLabel *opacityLabel() const { return m_opacityLabel; }
    AppPrimaryButton *saveButton() const { return m_save; }
    AdminThemePreview *preview() const { return m_preview; }
    QWidget *occasionFields() const { return m_occasionFields; }
    QLabel *dateValue(bool start) const { return start ? m_startValue : m_endValue; }
    QList<QWidget *> themeTiles() const;

    QCoro::Task<> pickImage();
    QCoro::Task<> pickDateTime(bool start);
    QCoro::Task<> openPermanentThemeEditor(std::optional<AppThemeCatalogItem> theme);
    QCoro::Task<> openColorPicker(AdminThemeForm::Side side);

private:
    void build();
    QWidget *buildPermanentThemesCard();
    QWidget *buildDefaultThemeCard();
    QWidget *buildLoginBackgroundCard();
    QWidget *buildDateRow(bool start);
    void rebuildThemeTiles();
    void render();
    QCoro::Task<> loadStoredImage(QString path);

    AdminPagesServices m_services; // a copy: the struct it was made from may be a temporary
    AdminThemeSectionController m_controller;
    QVBoxLayout *m_layout;
    QWidget *m_state = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_tilesBox = nullptr;
    AppFlowLayout *m_tiles = nullptr;
    QList<QAbstractButton *> m_editingControls;
    AdminThemeColorEditor *m_defaultEditor = nullptr;
    AdminThemeColorEditor *m_occasionEditor = nullptr;
    AppSwitch *m_occasionSwitch = nullptr;
    QWidget *m_occasionOffNote = nullptr;
    QWidget *m_occasionFields = nullptr;
    QLineEdit *m_occasionName = nullptr;
    QLabel *m_startValue = nullptr;
    QLabel *m_endValue = nullptr;
    QToolButton *m_clearStart = nullptr;
    QToolButton *m_clearEnd = nullptr;
    AppSwitch *m_backgroundSwitch = nullptr;
    AdminThemePreview *m_preview = nullptr;
    AppSecondaryButton *m_pickImage = nullptr;
    AppSecondaryButton *m_clearImage = nullptr;
    QList<AppChoiceChip *> m_fitChips;
    QLabel *m_fitDescription = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QSlider *m_opacity = nullptr;
    AppPrimaryButton *m_save = nullptr;
    QList<AppThemeCatalogItem> m_tilesStamp;
    QString m_storedImagePath;
    QString m_storedImageLoading;
    QImage m_storedImage;
    bool m_rendering = false;
};
