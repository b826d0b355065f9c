#pragma once

#include "features/admin/presentation/theme/admin_theme_form.h"
#include "shared/presentation/widgets/app_form_dialog.h"
#include "theme/app_theme_catalog_item.h"

#include <QColor>

#include <optional>

class AppSwitch;
class QLabel;
class QLineEdit;

// Adds a permanent theme (none) or edits an added one: its name, colour, order and availability. "حفظ" closes the
// dialog only when the three are valid.
class AdminPermanentThemeDialog : public AppFormDialog
{
    Q_OBJECT

public:
    AdminPermanentThemeDialog(const std::optional<AppThemeCatalogItem> &theme, int newSortOrder,
                              QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *colorField() const { return m_color; }
    QLineEdit *orderField() const { return m_order; }
    AppSwitch *activeSwitch() const { return m_active; }
    QString colorError() const;
    QString generalError() const;
    const std::optional<AdminThemeForm::PermanentThemeResult> &result() const { return m_result; }

    void trySave();

private:
    void showErrors(const std::optional<QString> &color, const std::optional<QString> &general);
    void redrawSwatch();

    QLineEdit *m_name;
    QLineEdit *m_color;
    QLineEdit *m_order;
    AppSwitch *m_active;
    QLabel *m_swatch;
    QLabel *m_colorError;
    QLabel *m_generalError;
    // A new theme's order as the dialog filled it in.
    std::optional<int> m_offeredOrder;
    std::optional<AdminThemeForm::PermanentThemeResult> m_result;
};
