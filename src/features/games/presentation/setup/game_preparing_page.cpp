/*
 * Builds the placeholder page shown for a game that cannot be played yet. The shell carries the
 * given title and icon with a fixed subtitle, and the body is one centred notice inside a section
 * card.
 */
#include "features/games/presentation/setup/game_preparing_page.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString GamePreparingPage::notice = u"هذه اللعبة قيد الإعداد، وستتوفر هنا قريبًا."_s;

GamePreparingPage::GamePreparingPage(QString title, AppIcon icon, QWidget *parent)
    : AppPageShell(title, u"نعمل على تجهيز هذه اللعبة."_s, nullptr, icon, 1180, true, parent)
{
    setLayoutDirection(Qt::RightToLeft);
    // Tokens come from this page's palette at construction, so the notice keeps the secondary text
    // colour the theme had then.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    QLabel *label = createPlainLabel(chromeFont(this, AppFontSize::label, QFont::DemiBold), tokens.textSecondary,
                                     nullptr);
    label->setObjectName(u"preparingNotice"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setText(notice);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppSectionCard(label, QMargins(24, 32, 24, 32)));
    // The stretch takes the spare height, so the notice card stays at the top instead of being
    // spread down the page.
    layout->addStretch(1);
    setChild(content);
}

#include "moc_game_preparing_page.cpp"
