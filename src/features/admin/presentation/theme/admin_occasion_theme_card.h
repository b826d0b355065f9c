#pragma once

#include "features/admin/presentation/theme/admin_theme_preview.h"
#include "shared/presentation/widgets/app_section_card.h"

#include <QList>

class AdminThemeColorEditor;
class AdminThemeSectionController;
class AppChoiceChip;
class AppSecondaryButton;
class AppSwitch;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

// The theme section's third card: the occasion's switch, then its name, colour and dates, and the login background
// with its preview, its fit and its dimming. The dialogs and the file chooser are the section's to open.
class AdminOccasionThemeCard : public AppSectionCard
{
    Q_OBJECT

public:
    explicit AdminOccasionThemeCard(AdminThemeSectionController &controller, QWidget *parent = nullptr);

    AdminThemeColorEditor *colorEditor() const { return m_occasionEditor; }
    AppSwitch *occasionSwitch() const { return m_occasionSwitch; }
    QLineEdit *occasionNameField() const { return m_occasionName; }
    AppSwitch *backgroundSwitch() const { return m_backgroundSwitch; }
    AppSecondaryButton *pickImageButton() const { return m_pickImage; }
    AppSecondaryButton *clearImageButton() const { return m_clearImage; }
    QSlider *opacitySlider() const { return m_opacity; }
    QLabel *opacityLabel() const { return m_opacityLabel; }
    AdminThemePreview *preview() const { return m_preview; }
    QWidget *occasionFields() const { return m_occasionFields; }
    QLabel *dateValue(bool start) const { return start ? m_startValue : m_endValue; }

    // Shows the controller's state, all but the preview.
    void render();
    // The preview of what is being edited; the image only when it was picked here (a stored one the section loads).
    AdminThemePreview::State previewState() const;

Q_SIGNALS:
    void pickerRequested();
    void pickImageRequested();
    void dateRequested(bool start);

private:
    QWidget *buildDateRow(bool start);

    AdminThemeSectionController &m_controller;
    QList<QAbstractButton *> m_editingControls;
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
    bool m_rendering = false;
};
