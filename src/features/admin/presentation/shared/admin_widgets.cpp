/*
 * Builds the admin panel's shared views: section icons, the tinted section header, and metric
 * cards. It also builds the progress, failure and empty cards that fill a section's load states.
 * Each card builds its content on a parentless body widget and hands it to an AppSectionCard.
 * Colours are read once from that body's palette when the card is built, except where followTheme
 * redraws an icon. AdminElidedLabel draws its own text, cut to whatever width the layout gives it.
 */
#include "features/admin/presentation/shared/admin_widgets.h"

#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Every section has a case; AppIcon::none is returned only for a value outside the enum.
AppIcon adminSectionIcon(AdminSection section)
{
    switch (section) {
    case AdminSection::overview:
        return AppIcon::grid;
    case AdminSection::questionSources:
        return AppIcon::source;
    case AdminSection::subjectCatalog:
        return AppIcon::book;
    case AdminSection::moderators:
        return AppIcon::groups;
    case AdminSection::administrators:
        return AppIcon::adminShield;
    case AdminSection::reviewQueue:
        return AppIcon::checklist;
    case AdminSection::themes:
        return AppIcon::palette;
    case AdminSection::users:
        return AppIcon::person;
    case AdminSection::support:
        return AppIcon::help;
    case AdminSection::academicCalendar:
        return AppIcon::school;
    case AdminSection::appSettings:
        return AppIcon::settings;
    case AdminSection::auditLog:
        return AppIcon::history;
    }
    return AppIcon::none;
}

void setAdminThemeIcon(QAbstractButton *button, AppIcon icon)
{
    // The lambda rebuilds the icon from the tokens' primary colour each time followTheme calls it
    // with a theme.
    followTheme(button,
                [button, icon](const AppThemeTokens &tokens) { button->setIcon(makeAppIcon(icon, tokens.primary)); });
}

// The panel radius and the primarySubtle fill are handed to AppSurface, which paints the tinted
// box.
AdminSectionHeader::AdminSectionHeader(AdminSection section, QWidget *parent)
    : AppSurface(AppRadius::panel, &AppThemeTokens::primarySubtle, parent)
{
    setObjectName(u"adminSectionHeader"_s);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const AdminSectionText text = AdminSections::text(section);
    auto *tile = new AppIconTile(adminSectionIcon(section), 48, &AppThemeTokens::primarySoft, &AppThemeTokens::primary,
                                 this);
    m_title = createPlainLabel(chromeFont(this, AppType::heading, QFont::ExtraBold), tokens.textPrimary, this);
    alignToPageDirection(m_title);
    m_title->setObjectName(u"sectionTitle"_s);
    m_title->setText(text.title);
    QLabel *description = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, this);
    alignToPageDirection(description);
    description->setObjectName(u"sectionDescription"_s);
    description->setText(text.description);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(description);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(14);
    // The tile is pinned to the top, so a description that wraps onto several lines grows downward
    // beside it.
    layout->addWidget(tile, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
}

QString AdminSectionHeader::title() const
{
    return m_title->text();
}

QWidget *createAdminMetricCard(const QString &title, const QString &value, const QString &subtitle, AppIcon icon,
                               QWidget *parent)
{
    // The body has no parent yet, so its palette here is the application's. That palette is the
    // source of the text colours.
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(body->palette());
    auto *tile = new AppIconTile(icon, 46, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, body);
    QLabel *titleLabel = createPlainLabel(chromeFont(body, AppType::note), tokens.textSecondary, body);
    alignToPageDirection(titleLabel);
    titleLabel->setObjectName(u"metricTitle"_s);
    titleLabel->setText(title);
    QLabel *valueLabel = createPlainLabel(chromeFont(body, AppTypeOffScale::figure, QFont::Black), tokens.textPrimary,
                                          body);
    alignToPageDirection(valueLabel);
    valueLabel->setObjectName(u"metricValue"_s);
    alignToPageDirection(valueLabel);
    valueLabel->setText(value);
    QLabel *subtitleLabel = createPlainLabel(chromeFont(body, AppType::caption), tokens.textMuted, body);
    alignToPageDirection(subtitleLabel);
    subtitleLabel->setObjectName(u"metricSubtitle"_s);
    alignToPageDirection(subtitleLabel);
    subtitleLabel->setText(subtitle);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(valueLabel);
    texts->addWidget(subtitleLabel);
    auto *layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(tile, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    // Padding of 18 by 16 around the body. The std::nullopt passed to the card leaves its
    // remaining option at the card's default.
    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16), std::nullopt, parent);
    card->setObjectName(u"adminMetricCard"_s);
    return card;
}

QWidget *createAdminProgressCard(QWidget *parent)
{
    auto *body = new QWidget;
    // The vertical margins of 24 give the spinner room inside a card of ordinary height.
    auto *spinner = new AppSpinner(40, 4, 2, body);
    auto *layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 24, 0, 24);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    auto *card = new AppSectionCard(body, std::nullopt, std::nullopt, parent);
    card->setObjectName(u"adminProgressCard"_s);
    return card;
}

namespace {

// A cloud struck through: the load did not reach the backend. Drawn here, the one place that shows it.
class CloudOffGlyph : public QWidget
{
public:
    CloudOffGlyph(int size, QColor ink, QWidget *parent)
        : QWidget(parent)
        , m_ink(ink)
    {
        setFixedSize(size, size);
    }

protected:
    // The coordinates are scaled to a 24-unit grid, so the shape and the 1.8-unit pen both scale
    // with the widget. At size 40, one unit is 40 / 24 ≈ 1.67 px.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal unit = width() / 24.0;
        painter.scale(unit, unit);
        painter.setPen(QPen(m_ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath cloud;
        cloud.moveTo(7, 19);
        // Arcs are given in degrees with a negative (clockwise) sweep. The path runs over the left
        // lobe, the top dome and the right lobe, then closes back along the base at y = 19.
        cloud.arcTo(QRectF(2.5, 11, 8, 8), 270, -180);
        cloud.arcTo(QRectF(6.5, 5, 10, 10), 160, -150);
        cloud.arcTo(QRectF(14, 10, 7.5, 9), 90, -180);
        cloud.closeSubpath();
        painter.drawPath(cloud);
        // The strike runs corner to corner across the grid, over the cloud.
        painter.drawLine(QPointF(4, 4), QPointF(20, 20));
    }

private:
    QColor m_ink;
};

} // namespace

// Builds the failure card for the given look. The message label starts empty; the stack fills in
// its text and wires the retry button.
void setAdminFailurePage(AppLoadStateStack *stack, AdminErrorLook look)
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(body->palette());
    const bool plain = look == AdminErrorLook::plain;
    // The plain look's red is a fixed one, not the theme's danger tone.
    const QColor ink = plain ? QColor(0xC6, 0x28, 0x28) : tokens.danger;
    QLabel *message = createPlainLabel(chromeFont(body, AppType::label, QFont::DemiBold), ink, body);
    alignToPageDirection(message);
    message->setObjectName(u"errorText"_s);
    if (plain)
        alignToPageDirection(message);
    else
        message->setAlignment(Qt::AlignCenter);
    auto *button = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, body);
    button->setObjectName(u"retryButton"_s);
    auto *layout = new QVBoxLayout(body);
    // The plain look sits flush, with no vertical margins; the other looks get 16 above and below.
    layout->setContentsMargins(0, plain ? 0 : 16, 0, plain ? 0 : 16);
    layout->setSpacing(12);
    // Only the non-plain looks get a glyph. The offline look gets the cloud in the warning tone;
    // the standard look gets an error tile in the danger tone on a transparent tile.
    if (!plain) {
        QWidget *icon = look == AdminErrorLook::offline
            ? static_cast<QWidget *>(new CloudOffGlyph(40, tokens.warning, body))
            : new AppIconTile(AppIcon::error, 40, Qt::transparent, tokens.danger, body);
        icon->setObjectName(u"errorIcon"_s);
        layout->addWidget(icon, 0, Qt::AlignHCenter);
    }
    layout->addWidget(message);
    // Right to left, the leading edge is the right.
    layout->addWidget(button, 0, plain ? Qt::AlignLeading : Qt::AlignHCenter);
    auto *card = new AppSectionCard(body, std::nullopt, std::nullopt, stack);
    card->setObjectName(u"adminErrorCard"_s);
    // The stack is given the card together with the label and button it must drive.
    stack->setFailurePage(card, message, button);
}

// Worked example: width 200, the ellipsis with the e-mail measures 150, and the ellipsis alone
// measures 10. Then rest = 140, and the trimmed name is elided into 60 px. A blank name or e-mail,
// or a whole string that already fits, is returned as nameAndEmail made it.
QString fittedNameAndEmail(const QFontMetrics &metrics, const QString &name, const QString &email, int width)
{
    const QString whole = nameAndEmail(name, email);
    if (name.trimmed().isEmpty() || email.trimmed().isEmpty() || metrics.horizontalAdvance(whole) <= width)
        return whole;
    const QString ellipsis(QChar(0x2026));
    // rest is the width taken by everything but the name: the separator and the e-mail as
    // nameAndEmail lays them out.
    const int rest = metrics.horizontalAdvance(nameAndEmail(ellipsis, email)) - metrics.horizontalAdvance(ellipsis);
    // Clamped at zero when the e-mail alone overfills the width.
    return nameAndEmail(metrics.elidedText(name.trimmed(), Qt::ElideRight, std::max(0, width - rest)), email);
}

QWidget *createAdminEmptyCard(AppIcon icon, const QString &text, QWidget *parent)
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(body->palette());
    // The icon tile has a transparent fill and uses the muted text tone, so the empty state reads
    // as quieter than the failure card.
    auto *tile = new AppIconTile(icon, 48, Qt::transparent, tokens.textMuted, body);
    QLabel *message = createPlainLabel(chromeFont(body, AppType::label, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(message);
    message->setObjectName(u"emptyText"_s);
    message->setAlignment(Qt::AlignCenter);
    message->setText(text);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(10);
    layout->addWidget(tile, 0, Qt::AlignHCenter);
    layout->addWidget(message);
    auto *card = new AppSectionCard(body, std::nullopt, std::nullopt, parent);
    card->setObjectName(u"adminEmptyCard"_s);
    return card;
}

// The Ignored horizontal policy lets layouts give the label any width; the text is cut at paint
// time instead of widening it. Mouse events pass through to the widget beneath.
AdminElidedLabel::AdminElidedLabel(const QFont &font, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AdminElidedLabel::setText(const QString &text)
{
    m_text = text;
    // The accessible name keeps the whole text, whatever is cut on screen. The tooltip is escaped,
    // so angle brackets in an e-mail are not read as markup.
    setAccessibleName(text);
    setToolTip(text.toHtmlEscaped());
    // The size hint follows the text, so the layout is told it changed before the repaint.
    updateGeometry();
    update();
}

QSize AdminElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The hint asks for the whole text's width; any shortfall is handled by cutting in shownText.
    return QSize(metrics.horizontalAdvance(m_text), metrics.height());
}

QSize AdminElidedLabel::minimumSizeHint() const
{
    // Layouts may shrink the label down to 24 px wide, one line high.
    return QSize(24, QFontMetrics(font()).height());
}

QString AdminElidedLabel::shownText() const
{
    // Cut again on every call from the present width, so it matches whatever was last painted.
    return fittedText(font(), m_text, width());
}

void AdminElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color);
    // Isolated after it is cut: the ellipsis stands at the end that was cut, the right one of an e-mail.
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, isolatedLines(shownText()));
}

QToolButton *createAdminIconButton(AppIcon icon, const QString &tooltip, const QString &name, QWidget *parent,
                                   int iconSize)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    setAdminThemeIcon(button, icon);
    button->setIconSize(QSize(iconSize, iconSize));
    // autoRaise draws the button flat until hovered; the pointing cursor marks it as clickable.
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
