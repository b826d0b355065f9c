/*
 * Builds and paints a selectable option card: an icon tile beside a title over an optional
 * subtitle, inside a rounded button laid out right to left. The selection state is a single value,
 * m_selection, which setSelected() moves between 0 and 1 through a QVariantAnimation, or sets at
 * once while the card is hidden. Each animation step recolours the labels and tile through
 * refreshColors() and then repaints. Both refreshColors() and paintEvent() work out their colours
 * afresh from the palette tokens and the accent, so palette changes, accent changes and animation
 * steps all feed the same colour mixes.
 */
#include "shared/presentation/widgets/app_selection_card.h"

#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal cardRadius = AppRadius::card;
constexpr qreal tileRadius = AppRadius::control;
// The share of accent laid over white for the fill of a fully selected card; tileTint is the share
// used for the tile's background before selection.
constexpr qreal selectedTint = 0.08;
constexpr qreal tileTint = 0.12;

} // namespace

AppSelectionCard::AppSelectionCard(QString title, QString subtitle, AppIcon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_tile(new AppIconTile(icon, tileSize, AppTint(), AppTint(), this))
    , m_titleLabel(
          createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), palette().color(QPalette::WindowText), this))
    , m_subtitleLabel(createPlainLabel(chromeFont(this, AppType::note), palette().color(QPalette::WindowText), this))
    , m_icon(icon)
{
    // Fixed to right to left whatever the application direction, so the horizontal layout puts the
    // tile at the right edge and the texts to its left.
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_tile->setCornerRadius(tileRadius);
    m_tile->setIconInset(11);

    m_titleLabel->setObjectName(u"title"_s);
    m_subtitleLabel->setObjectName(u"subtitle"_s);
    m_titleLabel->setText(title);

    // Equal stretches above and below keep the title and subtitle centred as a group, whether or
    // not the subtitle is shown.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addStretch(1);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_subtitleLabel);
    texts->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addWidget(m_tile, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);

    m_animation.setDuration(animationMilliseconds);
    // Each step stores the animated value before recolouring, so refreshColors() and the following
    // paintEvent() both see the in-between state.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_selection = value.toReal();
        refreshColors();
        update();
    });

    // Going through setSubtitle() rather than the label directly means a blank subtitle starts
    // hidden.
    setSubtitle(std::move(subtitle));
    // m_selection is still 0 here, so the card starts in its unselected colours before the first
    // paint.
    refreshColors();
}

QString AppSelectionCard::title() const
{
    return m_titleLabel->text();
}

void AppSelectionCard::setTitle(QString title)
{
    m_titleLabel->setText(title);
}

void AppSelectionCard::setSubtitle(QString subtitle)
{
    m_subtitle = subtitle;
    m_subtitleLabel->setText(subtitle);
    // Whitespace-only text counts as blank, but the untrimmed text is still kept in m_subtitle and
    // returned by subtitle().
    m_subtitleLabel->setVisible(!subtitle.trimmed().isEmpty());
}

void AppSelectionCard::setAppIcon(AppIcon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    m_tile->setIcon(icon);
}

void AppSelectionCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Stopping first lets a new target interrupt a running animation, which then restarts from
    // wherever m_selection stood; deselecting at 0.4 runs back from 0.4 instead of jumping to 1.
    m_animation.stop();
    if (!isVisible()) {
        // Nothing was on screen to change from: a card built selected appears selected at once.
        m_selection = selected ? 1.0 : 0.0;
        refreshColors();
        update();
        return;
    }
    m_animation.setStartValue(m_selection);
    m_animation.setEndValue(selected ? 1.0 : 0.0);
    m_animation.start();
}

void AppSelectionCard::setAccentColor(std::optional<QColor> color)
{
    // Two empty optionals compare equal, as do two holding the same colour, so repeating a value
    // costs no recolour or repaint.
    if (m_accent == color)
        return;
    m_accent = color;
    refreshColors();
    update();
}

QColor AppSelectionCard::accent(const AppThemeTokens &tokens) const
{
    // With no accent set, the theme's primary colour is used; it is read from the tokens on each
    // call, so it follows palette changes.
    return m_accent.value_or(tokens.primary);
}

void AppSelectionCard::refreshColors()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor accentColor = accent(tokens);
    setLabelColor(m_titleLabel, mixColors(tokens.textPrimary, accentColor, m_selection));
    setLabelColor(m_subtitleLabel, tokens.textSecondary);
    // The icon on a light tint of the accent, turning into a white check mark on the accent itself.
    m_tile->setColors(mixColors(blendOver(accentColor, tileTint, Qt::white), accentColor, m_selection), accentColor);
    m_tile->setIconBlend(AppIcon::check, Qt::white, m_selection);
}

void AppSelectionCard::changeEvent(QEvent *event)
{
    // The labels and tile were given explicit colours, so a palette change has to recolour them
    // here; the card's own fill is read from the palette at paint time.
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}

void AppSelectionCard::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor accentColor = accent(tokens);
    const qreal t = m_selection;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The fill moves with t from the surface colour to an 8% accent tint over white; a hover or
    // press then lays a further 3% or 6% of accent over that result.
    QColor fill = mixColors(tokens.surface, blendOver(accentColor, selectedTint, Qt::white), t);
    if (isEnabled() && (isDown() || underMouse()))
        fill = blendOver(accentColor, isDown() ? 0.06 : 0.03, fill);
    // The outline thickens from 1 pixel when unselected to 1.6 when selected; at t 0.5 it is 1.3.
    const qreal outline = 1 + 0.6 * t;
    painter.setPen(QPen(mixColors(tokens.border, accentColor, t), outline));
    painter.setBrush(fill);
    // Insetting by half the pen width keeps the whole stroke inside the widget, so a 1.6 pen is
    // inset 0.8 on every side instead of being half clipped at the edges.
    const qreal inset = outline / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cardRadius, cardRadius);
}

#include "moc_app_selection_card.cpp"
