/*
 * Builds the cards of the games hub. GameEntryCard lays out, inside a section card, a header with
 * an icon tile beside a title and a two-line description, then a wrapping row of info badges, then
 * a full-width open button kept at the bottom. Clicking the button runs the stored onOpen
 * callback, if one was given. HoneycombGameEntryCard and GamesIntroCard only pass their own icon,
 * Arabic texts and three badges to that constructor and set an object name.
 */
#include "features/games/presentation/hub/game_entry_cards.h"

#include "features/games/presentation/hub/elided_text_label.h"
#include "features/games/presentation/hub/game_info_badge.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Side of the icon tile in the card header; the 14-unit icon inset set below is taken inside it.
constexpr int tileSize = 56;

} // namespace

GameEntryCard::GameEntryCard(AppIcon icon, QString title, QString description, QList<GameEntryBadge> badges,
                             std::function<void()> onOpen, QWidget *parent)
    : AppSectionCard(nullptr, QMargins(20, 20, 20, 20), std::nullopt, parent)
    , m_openButton(new AppPrimaryButton(u"دخول اللعبة"_s, AppIcon::signIn))
    , m_onOpen(std::move(onOpen))
{
    // Set before the children are built, so they inherit it: the tile sits at the right, and the
    // description label takes its text direction and alignment from it.
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *body = new QWidget;
    QLabel *titleLabel = createPlainLabel(chromeFont(this, AppTypeOffScale::pageTitle, QFont::Black),
                                          tokens.textPrimary, body);
    titleLabel->setObjectName(u"title"_s);
    titleLabel->setText(title);
    // Wraps onto two lines at most and ends the second with an ellipsis. It reports a height for
    // each width, so a narrow card grows taller instead of cutting the text.
    auto *descriptionLabel = new ElidedTextLabel(description, 2, body);
    descriptionLabel->setObjectName(u"description"_s);
    descriptionLabel->setFont(chromeFont(this, AppType::body));
    descriptionLabel->setTextColor(tokens.textSecondary);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    auto *tile = new AppIconTile(icon, tileSize, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, body);
    tile->setCornerRadius(AppRadius::card);
    tile->setIconInset(14);
    header->addWidget(tile, 0, Qt::AlignTop);
    header->addLayout(texts, 1);

    // Badges flow onto further rows when the card is narrow, each one capped at
    // gameInfoBadgeMaxWidth.
    auto *badgeRow = new AppFlowLayout(8, 8);
    for (const GameEntryBadge &badge : badges)
        badgeRow->addWidget(createGameInfoBadge(badge.icon, badge.label, gameInfoBadgeMaxWidth, body));

    // The button is made without a parent in the initializer; giving it to body here makes the
    // card own it.
    m_openButton->setParent(body);
    m_openButton->setObjectName(u"openGame"_s);
    m_openButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addLayout(header);
    layout->addLayout(badgeRow);
    // Takes any extra height, so the button stays at the bottom when the card is taller than its
    // content.
    layout->addStretch(1);
    layout->addWidget(m_openButton);
    setChild(body);

    // With an empty onOpen, a click does nothing.
    connect(m_openButton, &QAbstractButton::clicked, this, [this] {
        if (m_onOpen)
            m_onOpen();
    });
}

HoneycombGameEntryCard::HoneycombGameEntryCard(std::function<void()> onOpen, QWidget *parent)
    : GameEntryCard(
        AppIcon::hexagonGrid, u"خلية التحدي"_s,
        u"لعبة اتصال تعليمية بلوحة سداسية، تدعم الأرقام والحروف العربية والإنجليزية وأنماط الأدوار والأسرع والفردي."_s,
        {{AppIcon::hexagonGrid, u"5×5 / 6×6 / 7×7"_s},
         {AppIcon::groups, u"أدوار وأسرع وفردي"_s},
         {AppIcon::sparkles, u"خلايا ذهبية مخفية للفرق"_s}},
        std::move(onOpen), parent)
{
    setObjectName(u"honeycombGameEntry"_s);
}

GamesIntroCard::GamesIntroCard(std::function<void()> onOpen, QWidget *parent)
    : GameEntryCard(
        AppIcon::stackedCards, u"لعبة البطاقات"_s,
        u"العب عبر شبكة البطاقات المقلوبة أو اعرض الأسئلة مباشرة بالتتابع. اختر المصدر والوحدات والوقت ثم ابدأ."_s,
        {{AppIcon::swapArrows, u"فردي أو متتابع"_s},
         {AppIcon::eye, u"إظهار وإخفاء الخيارات"_s},
         {AppIcon::timer, u"وقت قابل للتحديد"_s}},
        std::move(onOpen), parent)
{
    setObjectName(u"cardGamesEntry"_s);
}
