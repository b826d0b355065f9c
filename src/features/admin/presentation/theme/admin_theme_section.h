#pragma once

#include "features/admin/presentation/shared/admin_pages_services.h"
#include "features/admin/presentation/shared/admin_unsaved_edits.h"
#include "features/admin/presentation/theme/admin_occasion_theme_card.h"
#include "features/admin/presentation/theme/admin_theme_section_controller.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

class AdminDefaultThemeCard;
class AdminMessages;
class AppLoadStateStack;
class AdminPermanentThemesCard;
class AdminThemeColorEditor;
class AppPrimaryButton;
class AppSecondaryButton;
class AppSwitch;
class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;

// The admin panel's theme section: the permanent themes of the catalog, the program's default theme, and the
// occasion with its theme, dates and login background, saved together as the administrators' visual settings. One
// card each; the section shows them the controller's state and opens the dialogs they ask for.
class AdminThemeSection : public QWidget, public AdminUnsavedEdits
{
    Q_OBJECT

public:
    AdminThemeSection(const AdminPagesServices &services, AdminMessages &messages, QWidget *parent = nullptr);
    ~AdminThemeSection() override;

    AdminThemeSectionController &controller() { return m_controller; }
    bool hasUnsavedEdits() const override { return m_controller.hasUnsavedEdits(); }
    // Null until the first load has succeeded; the cards and their widgets below are there from then on.
    QWidget *content() const { return m_content; }
    AdminThemeColorEditor *colorEditor(AdminThemeForm::Side side) const;
    AdminOccasionThemeCard *occasionCard() const { return m_occasionCard; }
    AppSwitch *occasionSwitch() const { return m_occasionCard->occasionSwitch(); }
    QLineEdit *occasionNameField() const { return m_occasionCard->occasionNameField(); }
    AppSwitch *backgroundSwitch() const { return m_occasionCard->backgroundSwitch(); }
    AppSecondaryButton *pickImageButton() const { return m_occasionCard->pickImageButton(); }
    AppSecondaryButton *clearImageButton() const { return m_occasionCard->clearImageButton(); }
    QSlider *opacitySlider() const { return m_occasionCard->opacitySlider(); }
    QLabel *opacityLabel() const { return m_occasionCard->opacityLabel(); }
    AppPrimaryButton *saveButton() const { return m_save; }
    AdminThemePreview *preview() const { return m_occasionCard->preview(); }
    QWidget *occasionFields() const { return m_occasionCard->occasionFields(); }
    QLabel *dateValue(bool start) const { return m_occasionCard->dateValue(start); }
    QList<QWidget *> themeTiles() const;

    QCoro::Task<> pickImage();
    QCoro::Task<> pickDateTime(bool start);
    QCoro::Task<> openPermanentThemeEditor(std::optional<AppThemeCatalogItem> theme);
    QCoro::Task<> openColorPicker(AdminThemeForm::Side side);

private:
    void build();
    void render();
    QCoro::Task<> loadStoredImage(QString path);

    AdminPagesServices m_services; // a copy: the struct it was made from may be a temporary
    AdminThemeSectionController m_controller;
    QVBoxLayout *m_layout;
    AppLoadStateStack *m_states;
    QWidget *m_content = nullptr;
    AdminPermanentThemesCard *m_permanentCard = nullptr;
    AdminDefaultThemeCard *m_defaultCard = nullptr;
    AdminOccasionThemeCard *m_occasionCard = nullptr;
    AppPrimaryButton *m_save = nullptr;
    QString m_storedImagePath;
    QString m_storedImageLoading;
    QImage m_storedImage;
};
