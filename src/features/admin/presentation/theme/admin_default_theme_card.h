#pragma once

#include "shared/presentation/widgets/app_section_card.h"

class AdminThemeColorEditor;
class AdminThemeSectionController;

// The theme section's second card: the program's default theme, the one of the first start and of the login screen
// outside occasions, chosen in a colour editor.
class AdminDefaultThemeCard : public AppSectionCard
{
    Q_OBJECT

public:
    explicit AdminDefaultThemeCard(AdminThemeSectionController &controller, QWidget *parent = nullptr);

    AdminThemeColorEditor *colorEditor() const { return m_editor; }

Q_SIGNALS:
    // The channel picker's button was pressed; the section opens the dialog.
    void pickerRequested();

private:
    AdminThemeColorEditor *m_editor = nullptr;
};
