/*
 * Builds the sign-in screen's brand column: two icon tiles of different sizes, the product name in
 * Arabic and Latin script, a tagline, the maker's row and web address, and a wrapping row of
 * feature pills. The constructor lays everything out once in the wide form, with the large tile
 * shown and the small one hidden. setCompact later swaps the tiles, changes three fonts and hides
 * the pills, and does nothing when the mode is unchanged. Every child is created with the panel or
 * one of its children as parent, so Qt frees them together.
 */
#include "features/session/presentation/login_brand_panel.h"

#include "features/session/presentation/auth_widgets.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Makes one translucent white capsule holding an 18 px white glyph and a one-line label. The style
// sheet selects by object name, so the icon and label inside do not take the capsule's border and
// background. WA_StyledBackground is what lets a plain QWidget paint that background at all.
QWidget *createPill(AuthGlyph glyph, const QString &text, QWidget *parent)
{
    auto *pill = new QWidget(parent);
    pill->setObjectName(u"brandPill"_s);
    pill->setAttribute(Qt::WA_StyledBackground);
    // The 17 px radius is half of the fixed 34 px height set below, which gives the capsule fully
    // round ends; change the two together.
    pill->setStyleSheet(u"QWidget#brandPill { background: rgba(255,255,255,38); border: 1px solid rgba(255,255,255,70);"
                        " border-radius: 17px; }"_s);
    // A style sheet drops a corner radius larger than half the height, which left the pills square.
    pill->setFixedHeight(34);
    auto *layout = new QHBoxLayout(pill);
    // The vertical margins of 7 leave 20 px of the 34 px height for the 18 px icon and the label.
    layout->setContentsMargins(14, 7, 14, 7);
    layout->setSpacing(8);
    auto *icon = new QLabel(pill);
    icon->setPixmap(makeAuthIcon(glyph, Qt::white).pixmap(18, 18));
    auto *label = createPlainLabel(chromeFont(pill, AppType::body, QFont::DemiBold), Qt::white, pill);
    // A pill keeps its text on one line, so the flow layout moves whole pills to the next row
    // instead of breaking words inside them.
    label->setWordWrap(false);
    label->setText(text);
    layout->addWidget(icon);
    layout->addWidget(label);
    return pill;
}

} // namespace

LoginBrandPanel::LoginBrandPanel(QWidget *parent)
    : QWidget(parent)
    , m_tile(createBrandTile(96, this))
    , m_compactTile(createBrandTile(64, this))
    , m_name(createPlainLabel(chromeFont(this, AppTypeOffScale::brand, QFont::Black), Qt::white, this))
    , m_latinName(createPlainLabel(chromeFont(this, AppType::heading, QFont::Bold), Qt::white, this))
    , m_tagline(createPlainLabel(chromeFont(this, AppTypeOffScale::subtitle, QFont::Normal), QColor(255, 255, 255, 235),
                                 this))
    , m_pills(new QWidget(this))
{
    // In this right-to-left direction, horizontal layouts place the first widget added on the
    // right.
    setLayoutDirection(Qt::RightToLeft);

    m_name->setText(u"زيلفورا"_s);
    m_name->setObjectName(u"productName"_s);
    m_latinName->setText(u"Zelvora"_s);
    // AlignAbsolute keeps the Latin name on the physical right edge; without it, the right-to-left
    // direction would mirror AlignRight to the left.
    m_latinName->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_tagline->setText(u"منصة تعليمية تجعل تنظيم الأسئلة والبطاقات والتعلّم التفاعلي أكثر سهولة ومتعة."_s);

    auto *makerRow = new QWidget(this);
    auto *makerLayout = new QHBoxLayout(makerRow);
    makerLayout->setContentsMargins(0, 0, 0, 0);
    makerLayout->setSpacing(8);
    auto *badge = new QLabel(makerRow);
    badge->setPixmap(makeAuthIcon(AuthGlyph::verified, Qt::white).pixmap(20, 20));
    auto *maker = createPlainLabel(chromeFont(this, AppType::label, QFont::DemiBold), Qt::white, makerRow);
    maker->setWordWrap(false);
    maker->setText(u"أحد مشاريع كورفان | Korvane"_s);
    makerLayout->addWidget(badge);
    makerLayout->addWidget(maker);
    // The stretch takes the spare width after the badge and text, which keeps the pair at the
    // row's start, on the right.
    makerLayout->addStretch(1);

    auto *address = createPlainLabel(chromeFont(this, AppType::caption, QFont::Normal), QColor(255, 255, 255, 210),
                                     this);
    address->setObjectName(u"makerAddress"_s);
    // The address runs left to right as Latin text, while AlignAbsolute still pins it to the right
    // edge like the lines above it.
    address->setLayoutDirection(Qt::LeftToRight);
    address->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    address->setText(makerWebAddress());

    // The pills wrap where the panel is narrow (a 900 px window), rather than push the sign-in card off the window.
    auto *pillsLayout = new AppFlowLayout(10, 10, m_pills);
    pillsLayout->setContentsMargins(0, 6, 0, 0);
    pillsLayout->addWidget(createPill(AuthGlyph::cards, u"بطاقات أسئلة"_s, m_pills));
    pillsLayout->addWidget(createPill(AuthGlyph::bank, u"بنك أسئلة"_s, m_pills));
    pillsLayout->addWidget(createPill(AuthGlyph::games, u"ألعاب تعليمية"_s, m_pills));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Both tiles sit in the layout, but only one is visible at a time; setCompact switches between
    // them.
    layout->addWidget(m_tile, 0, Qt::AlignRight | Qt::AlignAbsolute);
    layout->addWidget(m_compactTile, 0, Qt::AlignRight | Qt::AlignAbsolute);
    layout->addWidget(m_name);
    layout->addWidget(m_latinName);
    layout->addWidget(m_tagline);
    layout->addWidget(makerRow);
    layout->addWidget(address);
    layout->addWidget(m_pills);

    // Starts wide, as the fonts above are; showing each child explicitly here would lay the panel out again for
    // each one on the sign-in screen's way to its first frame.
    m_compactTile->hide();
}

void LoginBrandPanel::setCompact(bool compact)
{
    // m_compact starts false, which matches the wide form the constructor builds, so the first
    // setCompact(false) changes nothing.
    if (m_compact == compact)
        return;
    m_compact = compact;
    m_tile->setVisible(!compact);
    m_compactTile->setVisible(compact);
    // The wide choices here (brand, heading, subtitle) must match the fonts the constructor gives
    // these labels, or returning to wide would look different from the first frame.
    m_name->setFont(chromeFont(this, compact ? AppTypeOffScale::brandCompact : AppTypeOffScale::brand, QFont::Black));
    m_latinName->setFont(chromeFont(this, compact ? AppTypeOffScale::subtitle : AppType::heading, QFont::Bold));
    m_tagline->setFont(chromeFont(this, compact ? AppType::body : AppTypeOffScale::subtitle, QFont::Normal));
    m_pills->setVisible(!compact);
}
