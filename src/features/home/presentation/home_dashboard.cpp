/*
 * The home page widget: a header, a slot for a status strip, the greeting card, the subject card,
 * the shortcut grid or its empty card, and the account card, all in a right-to-left column. The
 * owner feeds it through setRecord, setShortcuts, setUnreadCount and setDrawerMode and hears back
 * through the request signals. Labels in a theme colour are tagged with the colour's name and
 * recoloured on every palette change; each resize switches the greeting and subject cards between
 * side by side and stacked.
 */
#include "features/home/presentation/home_dashboard.h"

#include "features/home/presentation/home_shortcut_catalog.h"
#include "features/home/presentation/home_widgets.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Inner padding on every side of each card, also used when working out the space inside a card.
constexpr int cardPadding = 22;

// A plain label in a fixed colour, with the owner's chrome font at the given size.
QLabel *label(QWidget *owner, int pixelSize, QFont::Weight weight, const QColor &color, QString text = {})
{
    QLabel *created = createPlainLabel(chromeFont(owner, pixelSize, weight), color, owner);
    created->setText(text);
    return created;
}

// A label's own colour does not follow the palette, so a label in a theme colour keeps the name of that colour and
// takes it again when the theme changes (HomeDashboard::changeEvent).
enum class TokenColor { primary, textPrimary, textSecondary };
const char *tokenColorProperty = "homeTokenColor";

QColor tokenColor(const AppThemeTokens &tokens, TokenColor color)
{
    switch (color) {
    case TokenColor::primary:
        return tokens.primary;
    case TokenColor::textPrimary:
        return tokens.textPrimary;
    case TokenColor::textSecondary:
        return tokens.textSecondary;
    }
    // Only reached for a value outside the enum, such as an int read back from a property.
    return tokens.textPrimary;
}

void setTokenColor(QLabel *label, TokenColor color)
{
    // Kept as an int on the label so changeEvent can find and recolour it later.
    label->setProperty(tokenColorProperty, int(color));
    // The colour comes from the parent widget's palette, so the label must already have a parent.
    setLabelColor(label, tokenColor(AppThemeTokens::fromPalette(label->parentWidget()->palette()), color));
}

QLabel *label(QWidget *owner, int pixelSize, QFont::Weight weight, TokenColor color, QString text = {})
{
    // The invalid colour is a placeholder, replaced at once by the token colour.
    QLabel *created = label(owner, pixelSize, weight, QColor(), std::move(text));
    setTokenColor(created, color);
    return created;
}

} // namespace

HomeDashboard::HomeDashboard(QWidget *parent)
    : QWidget(parent)
{
    // The page is right to left whatever the application's direction.
    setLayoutDirection(Qt::RightToLeft);
    // Read once for the customize icon; changeEvent rebuilds that icon when the theme changes.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 28);
    layout->setSpacing(18);
    layout->addWidget(buildHeader());
    // Empty until setStatusStrip puts a strip in it, between the header and the greeting.
    m_statusSlot = new QVBoxLayout;
    m_statusSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_statusSlot);
    layout->addWidget(buildGreetingCard());
    layout->addWidget(buildSubjectCard());

    auto *shortcutHeading = new QHBoxLayout;
    shortcutHeading->addWidget(
        label(this, AppType::title, QFont::Bold, TokenColor::textPrimary, u"اختصارات الاستخدام"_s), 1);
    auto *customize = new QPushButton(makeAppIcon(AppIcon::tune, tokens.primary), u"تخصيص"_s, this);
    m_customizeButton = customize;
    customize->setObjectName(u"customizeButton"_s);
    customize->setFlat(true);
    customize->setCursor(Qt::PointingHandCursor);
    customize->setFont(chromeFont(this, AppType::body, QFont::DemiBold));
    shortcutHeading->addWidget(customize);
    layout->addLayout(shortcutHeading);

    m_shortcutGrid = new AppColumnGrid(twoShortcutColumnsWidth, 2, 14, this);
    m_shortcutGrid->setSizedAsGridLayout(true);
    layout->addWidget(m_shortcutGrid);

    m_emptyShortcuts = new HomeCard(this);
    m_emptyShortcuts->setObjectName(u"emptyShortcuts"_s);
    auto *emptyLayout = new QVBoxLayout(m_emptyShortcuts);
    emptyLayout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    emptyLayout->addWidget(label(m_emptyShortcuts, AppType::body, QFont::Normal, TokenColor::textSecondary,
                                 u"لم تختر اختصارات للصفحة الرئيسية. يمكنك إضافتها من زر «تخصيص»."_s));
    // Hidden until setShortcuts ends up with no cards.
    m_emptyShortcuts->hide();
    layout->addWidget(m_emptyShortcuts);

    layout->addWidget(buildAccountCard());
    layout->addStretch(1);

    // The default shortcuts show until the owner passes the user's own list.
    setShortcuts(defaultHomeShortcuts());

    // The menu and subject buttons exist only after buildHeader and buildSubjectCard have run, so
    // these connections come last.
    connect(m_menuButton, &QAbstractButton::clicked, this, &HomeDashboard::menuRequested);
    connect(customize, &QPushButton::clicked, this, &HomeDashboard::customizeRequested);
    connect(m_subjectButton, &QAbstractButton::clicked, this, &HomeDashboard::subjectSettingsRequested);
}

QWidget *HomeDashboard::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_menuButton = new HomeMenuButton(header);
    m_menuButton->setObjectName(u"menuButton"_s);
    // Hidden until setDrawerMode turns it on.
    m_menuButton->hide();
    row->addWidget(m_menuButton);
    row->addWidget(createHomeIconTile(AppIcon::home, 48, header));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(header, AppType::heading, QFont::Bold, TokenColor::textPrimary, u"الصفحة الرئيسية"_s));
    texts->addWidget(label(header, AppType::body, QFont::Normal, TokenColor::textSecondary,
                           u"اختر ما تريد من القائمة الجانبية أو من الاختصارات أدناه."_s));
    row->addLayout(texts, 1);
    return header;
}

QWidget *HomeDashboard::buildGreetingCard()
{
    m_greetingCard = new HomeCard(this);
    m_greetingCard->setObjectName(u"greetingCard"_s);
    m_greetingCard->setGradient(true);
    auto *texts = new QWidget(m_greetingCard);
    auto *textsLayout = new QVBoxLayout(texts);
    textsLayout->setContentsMargins(0, 0, 0, 0);
    textsLayout->setSpacing(6);
    // Left empty until setRecord gives it the greeting.
    m_greetingTitle = label(texts, AppType::heading, QFont::Bold, TokenColor::textPrimary);
    m_greetingTitle->setObjectName(u"greetingTitle"_s);
    textsLayout->addWidget(m_greetingTitle);
    textsLayout->addWidget(
        label(texts, AppType::body, QFont::Normal, TokenColor::textSecondary,
              u"يمكنك الوصول مباشرة إلى بطاقات الأسئلة وبنك الأسئلة وبقية أقسام البرنامج من القائمة الجانبية."_s));
    m_statusPill = createHomePill(m_greetingCard);
    m_statusPill->setObjectName(u"statusPill"_s);

    m_greetingLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_greetingCard);
    m_greetingLayout->setContentsMargins(cardPadding + 4, cardPadding, cardPadding + 4, cardPadding);
    m_greetingLayout->setSpacing(14);
    m_greetingLayout->addWidget(texts, 1);
    // The pill sits at the top of the card rather than stretching with the texts.
    m_greetingLayout->addWidget(m_statusPill, 0, Qt::AlignTop | Qt::AlignLeading);
    return m_greetingCard;
}

QWidget *HomeDashboard::buildSubjectCard()
{
    m_subjectCard = new HomeCard(this);
    m_subjectCard->setObjectName(u"subjectCard"_s);
    m_subjectTile = createHomeIconTile(AppIcon::book, 48, m_subjectCard);

    auto *texts = new QWidget(m_subjectCard);
    auto *textsLayout = new QVBoxLayout(texts);
    textsLayout->setContentsMargins(0, 0, 0, 0);
    textsLayout->setSpacing(6);
    m_subjectHeading = label(texts, AppType::label, QFont::DemiBold, TokenColor::textSecondary);
    m_subjectHeading->setObjectName(u"subjectHeading"_s);
    textsLayout->addWidget(m_subjectHeading);
    m_subjectName = label(texts, AppTypeOffScale::pageTitle, QFont::Bold, TokenColor::primary);
    m_subjectName->setObjectName(u"subjectName"_s);
    textsLayout->addWidget(m_subjectName);
    m_subjectHint = label(texts, AppType::body, QFont::Normal, TokenColor::textSecondary,
                          u"اختر المادة التي سيعتمد عليها بنك الأسئلة والبطاقات."_s);
    textsLayout->addWidget(m_subjectHint);
    m_subjectPills = new QWidget(texts);
    auto *pillsLayout = new QHBoxLayout(m_subjectPills);
    pillsLayout->setContentsMargins(0, 4, 0, 0);
    pillsLayout->setSpacing(8);
    // Three pills, filled by showSubject in the order stage, grade, period.
    for (int i = 0; i < 3; ++i) {
        auto *pill = createHomePill(m_subjectPills);
        pill->setObjectName(u"scopePill"_s);
        m_scopePills.append(pill);
        pillsLayout->addWidget(pill);
    }
    pillsLayout->addStretch(1);
    textsLayout->addWidget(m_subjectPills);

    auto *head = new QHBoxLayout;
    head->setSpacing(14);
    head->addWidget(m_subjectTile, 0, Qt::AlignTop);
    head->addWidget(texts, 1);

    // Its text is set by showSubject, for the set and the unset look.
    m_subjectButton = new AppSecondaryButton(QString(), AppIcon::swap, m_subjectCard);
    m_subjectButton->setObjectName(u"subjectButton"_s);

    m_subjectLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_subjectCard);
    m_subjectLayout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    m_subjectLayout->setSpacing(14);
    m_subjectLayout->addLayout(head, 1);
    m_subjectLayout->addWidget(m_subjectButton, 0, Qt::AlignVCenter | Qt::AlignLeading);
    // Starts in the unset look until a record arrives; it needs the tile, labels, pills and button
    // made just above.
    showSubject(std::nullopt);
    return m_subjectCard;
}

QWidget *HomeDashboard::buildAccountCard()
{
    auto *card = new HomeCard(this);
    card->setObjectName(u"accountCard"_s);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->setSpacing(12);
    layout->addWidget(label(card, AppTypeOffScale::subtitle, QFont::Bold, TokenColor::textPrimary, u"حالة الحساب"_s));
    auto *row = new QHBoxLayout;
    row->addWidget(label(card, AppType::body, QFont::Normal, TokenColor::textSecondary, u"حالة الحساب"_s), 1);
    // Starts in the success colour, not a theme colour; setRecord recolours it by the status.
    m_accountValue = label(card, AppType::body, QFont::Bold, HomeColors::success);
    m_accountValue->setObjectName(u"accountStatus"_s);
    m_accountValue->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_accountValue->setWordWrap(false);
    row->addWidget(m_accountValue);
    layout->addLayout(row);
    return card;
}

void HomeDashboard::setRecord(const HomeProfileRecord &record)
{
    const QString name = record.fullName.trimmed();
    // A blank or all-space name gives the greeting without a name.
    m_greetingTitle->setText(name.isEmpty() ? u"مرحبًا بك"_s : u"مرحبًا، "_s + name);
    if (record.isActive())
        setHomePill(m_statusPill, u"جاهز للاستخدام"_s, AppIcon::check, HomeColors::success);
    else
        setHomePill(m_statusPill, u"يحتاج مراجعة"_s, AppIcon::error, HomeColors::danger);

    // An inactive account shows its raw status text, in the danger colour.
    m_accountValue->setText(record.isActive() ? u"نشط"_s : record.status);
    setLabelColor(m_accountValue, record.isActive() ? HomeColors::success : HomeColors::danger);
    showSubject(record.activeSubject);
}

void HomeDashboard::showSubject(const std::optional<HomeActiveSubject> &subject)
{
    // Uses the card's check, not the gate's, so a row whose ids are missing still shows as chosen
    // here.
    const bool set = subject && subject->isSetForCard();
    if (set) {
        m_subjectTile->setIcon(AppIcon::book);
        m_subjectTile->setColors(&AppThemeTokens::primarySoft, &AppThemeTokens::primary);
        m_subjectHeading->setText(u"المادة النشطة"_s);
        m_subjectName->setText(subject->subject.trimmed());
        const QString scope[] = {subject->stage.trimmed(), subject->grade.trimmed(), subject->period.trimmed()};
        for (int i = 0; i < 3; ++i)
            setHomePill(m_scopePills[i], scope[i]);
        // The border is given as a function of the tokens, so it can be worked out again for each
        // theme.
        m_subjectCard->setBorderColor([](const AppThemeTokens &tokens) { return withAlpha(tokens.primary, 0.18); });
        m_subjectButton->setText(u"تغيير المادة"_s);
    } else {
        m_subjectTile->setIcon(AppIcon::warning);
        // The unset look uses the fixed danger colour, not a theme colour.
        m_subjectTile->setColors(withAlpha(HomeColors::danger, 0.08), HomeColors::danger);
        m_subjectHeading->setText(u"لم يتم تحديد مادة نشطة"_s);
        m_subjectCard->setBorderColor([](const AppThemeTokens &) { return withAlpha(HomeColors::danger, 0.22); });
        m_subjectButton->setText(u"اختيار المادة"_s);
    }
    // The heading is tagged again each time so its colour follows the theme in both looks.
    setTokenColor(m_subjectHeading, TokenColor::textPrimary);
    // In the unset look the name and the pills are hidden rather than cleared, so they keep their
    // earlier texts.
    m_subjectName->setVisible(set);
    m_subjectPills->setVisible(set);
    m_subjectHint->setVisible(!set);
    m_subjectButton->updateGeometry();
}

void HomeDashboard::setShortcuts(const QList<AppMainSection> &shortcuts)
{
    m_shortcuts = shortcuts;
    m_shortcutCards.clear();
    for (const AppMainSection section : shortcuts) {
        const std::optional<HomeShortcutOption> option = homeShortcutOption(section);
        // Sections without a catalog option get no card, so there can be fewer cards than
        // sections.
        if (!option)
            continue;
        auto *card = new HomeShortcutCard(option->icon, option->title, option->description, m_shortcutGrid);
        card->setObjectName(u"shortcut_"_s + appMainSectionName(section));
        if (section == AppMainSection::notifications)
            card->setBadgeCount(m_unreadCount);
        // The section is captured by value, so each card reports its own section.
        connect(card, &QAbstractButton::clicked, this, [this, section] { Q_EMIT sectionRequested(section); });
        m_shortcutCards.append(card);
    }
    m_shortcutGrid->setWidgets({m_shortcutCards.cbegin(), m_shortcutCards.cend()});
    // Exactly one of the empty card and the grid is visible at a time.
    m_emptyShortcuts->setVisible(m_shortcutCards.isEmpty());
    m_shortcutGrid->setVisible(!m_shortcutCards.isEmpty());
}

int HomeDashboard::shortcutColumns() const
{
    return m_shortcutGrid->columns();
}

void HomeDashboard::setUnreadCount(int count)
{
    m_unreadCount = count;
    // The drawer menu button carries the same count as the notifications card.
    m_menuButton->setUnreadCount(count);
    for (qsizetype i = 0; i < m_shortcutCards.size(); ++i) {
        // Only cards whose section is notifications get the badge; the rest keep theirs.
        if (m_shortcuts.value(i) == AppMainSection::notifications)
            m_shortcutCards[i]->setBadgeCount(count);
    }
}

void HomeDashboard::setDrawerMode(bool drawerMode)
{
    m_menuButton->setVisible(drawerMode);
}

void HomeDashboard::changeEvent(QEvent *event)
{
    // The button check covers a palette change that arrives before the constructor has made the
    // button.
    if (event->type() == QEvent::PaletteChange && m_customizeButton) {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        m_customizeButton->setIcon(makeAppIcon(AppIcon::tune, tokens.primary));
        // Searches every descendant label, not only direct children; only the tagged ones are
        // recoloured.
        for (QLabel *themed : findChildren<QLabel *>()) {
            if (const QVariant color = themed->property(tokenColorProperty); color.isValid())
                setLabelColor(themed, tokenColor(tokens, TokenColor(color.toInt())));
        }
    }
    // The base handler still runs for every event, including a palette change.
    QWidget::changeEvent(event);
}

void HomeDashboard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first; the layouts then follow the new width.
    arrangeForWidth();
}

void HomeDashboard::arrangeForWidth()
{
    // Subtracts the page's left and right margins (24 each) and a card's padding on both sides;
    // e.g. a width of 800 leaves 800 - 48 - 44 = 708.
    const int inner = width() - 48 - 2 * cardPadding;
    const bool greetingSideBySide = inner >= sideBySideGreetingWidth;
    m_greetingLayout->setDirection(greetingSideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const bool subjectSideBySide = inner >= sideBySideSubjectWidth;
    m_subjectLayout->setDirection(subjectSideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void HomeDashboard::setStatusStrip(QWidget *strip)
{
    // Each call adds another strip under any earlier one.
    m_statusSlot->addWidget(strip);
}
