#pragma once

#include "features/admin/presentation/theme/admin_theme_form.h"
#include "theme/app_theme_catalog_item.h"

#include <QList>
#include <QWidget>

class AdminThemeSectionController;
class AppChoiceChip;
class AppFlowLayout;
class AppSecondaryButton;
class QAbstractButton;
class QLabel;
class QLineEdit;

// One side's colour editor: the active catalog themes as chips, the hex field with its error, the swatch, the
// channel picker's button and a sample of the colour.
class AdminThemeColorEditor : public QWidget
{
    Q_OBJECT

public:
    AdminThemeColorEditor(AdminThemeForm::Side side, AdminThemeSectionController &controller,
                          QWidget *parent = nullptr);

    QLineEdit *hexField() const { return m_hex; }
    QLabel *errorLabel() const { return m_error; }
    QList<AppChoiceChip *> chips() const { return m_chips; }
    QAbstractButton *pickerButton() const;

    void rebuildChips();
    void render();

Q_SIGNALS:
    void pickerRequested();

private:
    AdminThemeForm::Side m_side;
    AdminThemeSectionController &m_controller;
    QWidget *m_chipBox;
    AppFlowLayout *m_chipLayout;
    QList<AppChoiceChip *> m_chips;
    QList<AppThemeCatalogItem> m_chipThemes;
    QLineEdit *m_hex;
    QLabel *m_error;
    QWidget *m_swatch;
    AppSecondaryButton *m_picker;
    QWidget *m_sample;
};
