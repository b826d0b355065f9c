/*
 * Frames a page with a title bar (icon, title, subtitle, round back button) above one child, in a
 * column that is centred and capped at a maximum width. When the rail is requested and the shell
 * is wide enough, a gradient rail at the reading-start edge shows the product, the page and its
 * own back button, and the round button is hidden. arrange() places the rail and column by hand.
 * It is called from the constructor, on every resize and by the width and rail setters. Both back
 * buttons call leavePage, which asks the navigator to pop the page.
 */
#include "shared/presentation/widgets/app_page_shell.h"

#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int outerMargin = 16;
constexpr int sideSpacing = 16;
constexpr int sideSpacingBesideRail = 32;
constexpr int topSpacing = 16;
constexpr int titleTileSize = 48;
constexpr int backButtonSize = 40;
constexpr qreal railRadius = AppRadius::page;

const QString productName = u"زيلفورا"_s;
const QString productTagline = u"تعلّم ممتع، وتنظيم أسهل"_s;

// The arrow that points back, against the reading direction.
AppIcon backArrowFor(const QWidget *widget)
{
    // In right-to-left, back points right, toward where reading starts.
    return widget->layoutDirection() == Qt::RightToLeft ? AppIcon::arrowRight : AppIcon::arrowLeft;
}

// The page's icon on a light tint of the theme colour, or in white on the rail's gradient.
AppIconTile *createPageIconTile(AppTint fill, AppTint ink, int size, AppIcon icon, QWidget *parent)
{
    auto *tile = new AppIconTile(icon, size, std::move(fill), std::move(ink), parent);
    // The radius and inset scale with the tile. A 48-pixel tile gets a radius of about 13.9 and an
    // inset of about 11.
    tile->setCornerRadius(size * 0.29);
    tile->setIconInset(size * 0.23);
    return tile;
}

class RoundBackButton : public QAbstractButton
{
public:
    explicit RoundBackButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(backButtonSize, backButtonSize);
        setCursor(Qt::PointingHandCursor);
        // WA_Hover delivers hover events, so the underMouse tint in paintEvent appears and
        // disappears.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = tokens.surface;
        // The primary colour is blended over the surface: 0.06 while hovered and 0.12 while
        // pressed.
        if (isDown() || underMouse())
            fill = blendOver(tokens.primary, isDown() ? 0.12 : 0.06, fill);
        painter.setPen(QPen(tokens.border, 1));
        painter.setBrush(fill);
        // The half-pixel inset keeps the 1-pixel border inside the widget instead of half outside
        // it.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // A 10-pixel inset on each side leaves a 20-pixel arrow in the 40-pixel button.
        paintAppIcon(painter, QRectF(rect()).adjusted(10, 10, -10, -10), backArrowFor(this), tokens.textPrimary);
    }
};

class FeatureRail : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
        gradient.setColorAt(0, tokens.primary);
        gradient.setColorAt(1, tokens.primaryDark);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(rect()), railRadius, railRadius);
    }
};

} // namespace

AppPageShell::AppPageShell(QString title, QString subtitle, QWidget *child, AppIcon icon, int maxContentWidth,
                           bool showFeatureRail, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_maxContentWidth(maxContentWidth)
    , m_showFeatureRail(showFeatureRail)
    , m_rail(new FeatureRail(this))
    , m_column(new QWidget(this))
{
    // Right-to-left decides which side the rail takes in arrange() and which arrow backArrowFor
    // returns.
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    // The rail: name and tagline, the current page, and a back button at the bottom.
    m_rail->setObjectName(u"featureRail"_s);
    auto *railName = createPlainLabel(chromeFont(this, AppTypeOffScale::figure, QFont::Bold), Qt::white, m_rail);
    railName->setText(productName);
    auto *railTagline = createPlainLabel(chromeFont(this, AppType::note), withAlpha(Qt::white, 0.85), m_rail);
    railTagline->setText(productTagline);
    auto *pageBox = new AppSurface(AppRadius::card, withAlpha(Qt::white, 0.12), AppTint(withAlpha(Qt::white, 0.22)),
                                   1.0, m_rail);
    pageBox->setObjectName(u"railPageBox"_s);
    m_railPageIcon = createPageIconTile(withAlpha(Qt::white, 0.18), Qt::white, 38, icon, pageBox);
    m_railPageIcon->setObjectName(u"railPageIcon"_s);
    m_railPageTitle = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), Qt::white, pageBox);
    m_railPageTitle->setObjectName(u"railPageTitle"_s);
    auto *pageBoxLayout = new QHBoxLayout(pageBox);
    pageBoxLayout->setContentsMargins(12, 12, 12, 12);
    pageBoxLayout->setSpacing(10);
    pageBoxLayout->addWidget(m_railPageIcon, 0, Qt::AlignVCenter);
    pageBoxLayout->addWidget(m_railPageTitle, 1);
    m_railBackButton = new AppSecondaryButton(u"العودة"_s, backArrowFor(this), m_rail);
    m_railBackButton->setObjectName(u"railBackButton"_s);
    // The rail's button and the round title-bar button both lead to leavePage. Only one of them is
    // visible at a time.
    connect(m_railBackButton, &QAbstractButton::clicked, this, &AppPageShell::leavePage);
    auto *railLayout = new QVBoxLayout(m_rail);
    railLayout->setContentsMargins(20, 24, 20, 20);
    railLayout->setSpacing(4);
    railLayout->addWidget(railName);
    railLayout->addWidget(railTagline);
    railLayout->addSpacing(20);
    railLayout->addWidget(pageBox);
    railLayout->addStretch(1);
    railLayout->addWidget(m_railBackButton);

    // The title bar over the content.
    m_column->setObjectName(u"contentColumn"_s);
    auto *titleBar = new QWidget(m_column);
    titleBar->setObjectName(u"titleBar"_s);
    // The title tile takes its colours as theme token members, while the rail tile uses fixed
    // white tints.
    m_titleIcon = createPageIconTile(&AppThemeTokens::primarySoft, &AppThemeTokens::primary, titleTileSize, icon,
                                     titleBar);
    m_titleIcon->setObjectName(u"titleIcon"_s);
    m_titleLabel = createPlainLabel(chromeFont(this, AppType::heading, QFont::Bold), tokens.textPrimary, titleBar);
    m_titleLabel->setObjectName(u"title"_s);
    m_subtitleLabel = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, titleBar);
    m_subtitleLabel->setObjectName(u"subtitle"_s);
    m_backButton = new RoundBackButton(titleBar);
    m_backButton->setObjectName(u"backButton"_s);
    m_backButton->setToolTip(u"رجوع"_s);
    connect(m_backButton, &QAbstractButton::clicked, this, &AppPageShell::leavePage);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_subtitleLabel);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(14);
    titleLayout->addWidget(m_titleIcon, 0, Qt::AlignVCenter);
    titleLayout->addLayout(texts, 1);
    titleLayout->addWidget(m_backButton, 0, Qt::AlignVCenter);

    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(16);
    // The title bar is the column's first item. setChild appends the page's child after it with
    // stretch 1, so the child takes the remaining height.
    m_columnLayout->addWidget(titleBar);

    setTitle(std::move(title));
    setSubtitle(std::move(subtitle));
    // The child is set after the title bar is added, so it sits below the bar. arrange() then
    // gives the rail and column their first geometry.
    setChild(child);
    arrange();
}

QString AppPageShell::title() const
{
    return m_titleLabel->text();
}

void AppPageShell::setTitle(QString title)
{
    m_titleLabel->setText(title);
    m_railPageTitle->setText(title);
}

QString AppPageShell::subtitle() const
{
    return m_subtitleLabel->text();
}

void AppPageShell::setSubtitle(QString subtitle)
{
    m_subtitleLabel->setText(subtitle);
}

void AppPageShell::setAppIcon(AppIcon icon)
{
    m_icon = icon;
    m_railPageIcon->setIcon(icon);
    m_titleIcon->setIcon(icon);
}

void AppPageShell::setChild(QWidget *child)
{
    // Setting the same child again does nothing. Setting nullptr drops the old child and leaves
    // only the title bar.
    if (m_child == child)
        return;
    // The old child is deleted later rather than at once, so events already under way for it
    // finish first.
    if (m_child)
        m_child->deleteLater();
    m_child = child;
    if (child)
        m_columnLayout->addWidget(child, 1);
}

void AppPageShell::setMaxContentWidth(int width)
{
    // The width is not checked. qMax in arrange() turns a negative or tiny result into a
    // zero-width column.
    m_maxContentWidth = width;
    arrange();
}

void AppPageShell::setShowFeatureRail(bool show)
{
    m_showFeatureRail = show;
    arrange();
}

bool AppPageShell::isFeatureRailShown() const
{
    // The rail shows only when it was requested and the shell is at least railMinimumWidth wide.
    // Narrowing the window therefore swaps the rail for the round back button on the next
    // arrange().
    return m_showFeatureRail && width() >= railMinimumWidth;
}

// Without a navigator above this widget, the back buttons do nothing.
void AppPageShell::leavePage()
{
    // Not awaited: the navigator outlives the page and finishes the leave on its own.
    if (Navigator *navigator = Navigator::of(this))
        detach(navigator, navigator->maybePop());
}

void AppPageShell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The shell fills its background itself, with the theme's background token.
    painter.fillRect(rect(), AppThemeTokens::fromPalette(palette()).background);
}

void AppPageShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every resize re-runs arrange(), because the rail and column are placed by hand, not by a
    // layout on the shell.
    arrange();
}

void AppPageShell::arrange()
{
    const bool rail = isFeatureRailShown();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_rail->setVisible(rail);
    m_backButton->setVisible(!rail);

    // The rail stands at the reading-start edge; the content takes the rest of the row.
    int regionLeft = 0;
    int regionWidth = width();
    if (rail) {
        // In right-to-left the rail sits outerMargin in from the right edge, and the content
        // region starts at 0 and ends just before the rail's outer margin.
        const int railLeft = rightToLeft ? width() - outerMargin - railWidth : outerMargin;
        m_rail->setGeometry(railLeft, outerMargin, railWidth, height() - 2 * outerMargin);
        regionWidth = width() - railWidth - outerMargin;
        regionLeft = rightToLeft ? 0 : railWidth + outerMargin;
    }
    // Beside the rail the content keeps 32 pixels from each side of its region, and 16 otherwise.
    const int side = rail ? sideSpacingBesideRail : sideSpacing;
    // For example, without the rail at width 800 with a maximum of 720: min(720, 800 - 32) = 720,
    // placed at (800 - 720) / 2 = 40.
    const int columnWidth = qMax(0, qMin(m_maxContentWidth, regionWidth - 2 * side));
    const int columnLeft = regionLeft + (regionWidth - columnWidth) / 2;
    // The column runs from 16 pixels down to the shell's bottom edge, with no bottom margin.
    m_column->setGeometry(columnLeft, topSpacing, columnWidth, qMax(0, height() - topSpacing));
}

#include "moc_app_page_shell.cpp"
