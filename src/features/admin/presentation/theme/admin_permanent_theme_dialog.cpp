/*
 * Builds the dialog that adds or edits a permanent theme, with fields for name, hex colour with a
 * swatch, display order and an active switch. When a theme is given, the title and fields come
 * from it; otherwise the defaults are used and the name field takes focus. Save runs
 * AdminThemeForm::checkPermanentTheme. A failed check shows its colour and general errors and
 * keeps the dialog open. A passing check stores the result and accepts the dialog. Changing the
 * colour clears both errors and repaints the swatch, and toggling the switch hides the general
 * error.
 */
#include "features/admin/presentation/theme/admin_permanent_theme_dialog.h"

#include "features/admin/presentation/theme/admin_theme_swatch.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminPermanentThemeDialog::AdminPermanentThemeDialog(const std::optional<AppThemeCatalogItem> &theme, int newSortOrder,
                                                     QWidget *parent)
    : AppFormDialog(theme ? u"تعديل الثيم الدائم"_s : u"إضافة ثيم دائم"_s, parent)
{
    setObjectName(u"adminPermanentThemeDialog"_s);
    setMinimumWidth(480);
    QVBoxLayout *layout = column();
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The lambda captures tokens by reference. It is only called inside this constructor, while
    // tokens is still alive.
    const auto fieldLabel = [this, &tokens](const QString &text) {
        QLabel *label = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary, this);
        alignToPageDirection(label);
        label->setText(text);
        return label;
    };

    m_name = new QLineEdit(theme ? theme->labelAr : QString(), this);
    m_name->setObjectName(u"nameField"_s);
    m_name->setPlaceholderText(u"مثال: كحلي هادئ"_s);
    m_name->setAccessibleName(u"اسم الثيم"_s);
    m_name->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_name->setMinimumHeight(40);
    layout->addWidget(fieldLabel(u"اسم الثيم"_s));
    layout->addWidget(m_name);
    if (!theme)
        m_name->setFocus();

    // A new theme starts with this colour. redrawSwatch() falls back to the same colour when the
    // text does not parse, so the swatch matches for an empty or invalid field.
    m_color = new QLineEdit(theme ? theme->colorHex : u"#5B3FD6"_s, this);
    m_color->setObjectName(u"colorField"_s);
    m_color->setPlaceholderText(u"#1E3A5F"_s);
    m_color->setAccessibleName(u"لون الثيم (HEX)"_s);
    m_color->setLayoutDirection(Qt::LeftToRight);
    m_color->setMinimumHeight(40);
    m_swatch = new QLabel(this);
    m_swatch->setObjectName(u"colorSwatch"_s);
    m_swatch->setFixedSize(40, 40);
    m_colorError = createPlainLabel(chromeFont(this, AppType::caption), tokens.danger, this);
    alignToPageDirection(m_colorError);
    m_colorError->setObjectName(u"colorError"_s);
    m_colorError->hide();
    auto *colorColumn = new QVBoxLayout;
    colorColumn->addWidget(m_color);
    colorColumn->addWidget(m_colorError);
    auto *colorRow = new QHBoxLayout;
    colorRow->addLayout(colorColumn, 1);
    colorRow->addWidget(m_swatch, 0, Qt::AlignTop);
    layout->addWidget(fieldLabel(u"لون الثيم (HEX)"_s));
    layout->addLayout(colorRow);
    // textChanged also fires for programmatic changes. Any change of the colour text clears both
    // errors and repaints the swatch.
    connect(m_color, &QLineEdit::textChanged, this, [this] {
        showErrors(std::nullopt, std::nullopt);
        redrawSwatch();
    });

    // m_offeredOrder is set to the suggested order only when adding. trySave() compares the saved
    // order against it.
    if (!theme)
        m_offeredOrder = newSortOrder;
    m_order = new QLineEdit(QString::number(theme ? theme->sortOrder : newSortOrder), this);
    m_order->setObjectName(u"orderField"_s);
    m_order->setAccessibleName(u"ترتيب الظهور"_s);
    // The hint only affects input methods. The text may still hold anything, and
    // checkPermanentTheme judges it at save time.
    m_order->setInputMethodHints(Qt::ImhDigitsOnly);
    m_order->setMinimumHeight(40);
    m_order->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    QLabel *orderHelp = createPlainLabel(chromeFont(this, AppType::caption), tokens.textSecondary, this);
    alignToPageDirection(orderHelp);
    orderHelp->setText(u"الأرقام الأصغر تظهر أولًا."_s);
    layout->addWidget(fieldLabel(u"ترتيب الظهور"_s));
    layout->addWidget(m_order);
    layout->addWidget(orderHelp);

    m_active = new AppSwitch(this);
    m_active->setObjectName(u"activeSwitch"_s);
    m_active->setAccessibleName(u"متاح للمستخدمين"_s);
    m_active->setChecked(theme ? theme->isActive : true);
    // Changing the active state may change whether the general error applies, so the old message
    // is hidden until the next save attempt.
    connect(m_active, &QAbstractButton::toggled, this, [this] { m_generalError->hide(); });
    QLabel *activeTitle = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textPrimary, this);
    alignToPageDirection(activeTitle);
    activeTitle->setText(u"متاح للمستخدمين"_s);
    QLabel *activeNote = createPlainLabel(chromeFont(this, AppType::caption), tokens.textSecondary, this);
    alignToPageDirection(activeNote);
    activeNote->setText(u"عند تعطيله يختفي من قائمة اختيار الثيم للمستخدمين."_s);
    auto *activeTexts = new QVBoxLayout;
    activeTexts->setSpacing(2);
    activeTexts->addWidget(activeTitle);
    activeTexts->addWidget(activeNote);
    auto *activeRow = new QHBoxLayout;
    activeRow->addLayout(activeTexts, 1);
    activeRow->addWidget(m_active);
    layout->addLayout(activeRow);

    m_generalError = createPlainLabel(chromeFont(this, AppType::caption), tokens.danger, this);
    alignToPageDirection(m_generalError);
    m_generalError->setObjectName(u"generalError"_s);
    m_generalError->hide();
    layout->addWidget(m_generalError);
    actionRow(6);
    AppPrimaryButton *confirm = addCancelAndConfirm(u"حفظ"_s);
    confirm->setObjectName(u"confirmButton"_s);
    // Confirm goes through trySave() rather than accept(), so the dialog stays open when the check
    // fails.
    connect(confirm, &QAbstractButton::clicked, this, [this] { trySave(); });
    redrawSwatch();
}

QString AdminPermanentThemeDialog::colorError() const
{
    // A hidden label counts as no error, so an empty string is returned even if an old message is
    // still in the label.
    return m_colorError->isHidden() ? QString() : m_colorError->text();
}

QString AdminPermanentThemeDialog::generalError() const
{
    return m_generalError->isHidden() ? QString() : m_generalError->text();
}

// Checks all four fields together. On failure it shows only the errors the check reports and hides
// the others. On success it keeps the checked result, marks whether its order is the one offered,
// and closes the dialog as accepted.
void AdminPermanentThemeDialog::trySave()
{
    const AdminThemeForm::PermanentThemeCheck check = AdminThemeForm::checkPermanentTheme(
        m_name->text(), m_color->text(), m_order->text(), m_active->isChecked());
    if (!check.result) {
        showErrors(check.colorError, check.generalError);
        return;
    }
    m_result = check.result;
    // If 7 was offered and the user kept 7, the flag is true. If the user changed it to 3, it is
    // false.
    m_result->sortOrderOffered = m_offeredOrder == m_result->sortOrder;
    accept();
}

void AdminPermanentThemeDialog::showErrors(const std::optional<QString> &color, const std::optional<QString> &general)
{
    // An empty optional both blanks and hides its label, so a single call can show one error and
    // clear the other.
    m_colorError->setText(color.value_or(QString()));
    m_colorError->setVisible(color.has_value());
    m_generalError->setText(general.value_or(QString()));
    m_generalError->setVisible(general.has_value());
}

void AdminPermanentThemeDialog::redrawSwatch()
{
    // The swatch shows the typed colour when it parses as a hex code, and otherwise the same
    // default as a new theme's colour field.
    paintAdminThemeSwatch(m_swatch, parseThemeColorHex(m_color->text()).value_or(QColor(0x5B, 0x3F, 0xD6)));
}
