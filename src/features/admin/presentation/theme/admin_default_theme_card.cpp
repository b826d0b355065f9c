/*
 * Builds the card for the program's default theme: a title, an explanatory note and a colour
 * editor tied to the default-theme side of the controller. The editor's request to open the
 * channel picker is passed on as the card's own signal, so the section that owns the card opens
 * the dialog.
 */
#include "features/admin/presentation/theme/admin_default_theme_card.h"

#include "features/admin/presentation/theme/admin_theme_card_parts.h"
#include "features/admin/presentation/theme/admin_theme_color_editor.h"
#include "shared/presentation/widgets/app_scale.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using AdminThemeCardParts::textLabel;

AdminDefaultThemeCard::AdminDefaultThemeCard(AdminThemeSectionController &controller, QWidget *parent)
    : AppSectionCard(nullptr, QMargins(18, 16, 18, 16), std::nullopt, parent)
{
    setObjectName(u"defaultThemeCard"_s);
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(textLabel(body, u"الثيم الافتراضي للبرنامج"_s, AppType::title, tokens.textPrimary, QFont::Bold));
    layout->addWidget(textLabel(body,
                                u"هذا هو الثيم العام في أول تشغيل وفي شاشة الدخول خارج المناسبات. بعد تسجيل الدخول "
                                "يبقى لكل مستخدم اختياره الشخصي المحفوظ."_s,
                                AppType::note, tokens.textSecondary));
    // Side::defaultTheme tells the shared editor which of the controller's themes it reads and
    // changes.
    m_editor = new AdminThemeColorEditor(AdminThemeForm::Side::defaultTheme, controller, body);
    // Signal-to-signal connection: the card re-emits pickerRequested without handling it.
    connect(m_editor, &AdminThemeColorEditor::pickerRequested, this, &AdminDefaultThemeCard::pickerRequested);
    layout->addWidget(m_editor);
    setChild(body);
}
