/*
 * Shows the round's intro card over a tinted honeycomb background, fades and grows the card in,
 * then replaces itself with the game screen. The constructor builds the card and wires the entry
 * animation to the card's graphics effect. The first showEvent starts the animation, the portal
 * sound and the auto-enter timer, and a later show starts none of them again. Either the timer or
 * the enter button calls enterGame. That call refuses a second entry, and refuses to run once the
 * page is no longer on top. It then pushes a board page with the same inputs and a factory for the
 * next portal in this page's place.
 */
#include "features/games/presentation/honeycomb/honeycomb_round_portal_page.h"

#include "features/games/presentation/honeycomb/honeycomb_board_page.h"
#include "features/games/presentation/honeycomb/honeycomb_flat_hexagon.h"
#include "features/games/presentation/honeycomb/honeycomb_game_texts.h"
#include "features/games/presentation/honeycomb/honeycomb_sound_service.h"
#include "platform/async/detach.h"
#include "platform/async/timer_clock.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The card's white face with its thin primary border.
AppSurface *createPortalCard(QWidget *parent)
{
    // A white sheet-radius surface with a 1.2 px border tinted from the primary colour.
    auto *card = new AppSurface(AppRadius::sheet, Qt::white, AppTint(&AppThemeTokens::primary, 0.35), 1.2, parent);
    card->setEdgeInset(1);
    return card;
}

// The play glyph before the enter button's label.
QIcon playIcon(const QColor &color)
{
    // The glyph fills a transparent 40 x 40 pixmap, so only the glyph itself shows on the flat
    // button.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintAppIcon(painter, QRectF(pixmap.rect()), AppIcon::playFilled, color);
    return QIcon(pixmap);
}

} // namespace

// Fades the card in and grows it from 82 % about its centre, on the picture Qt renders of it: the card's layout
// never changes size while it grows.
class HoneycombRoundPortalPage::EntryEffect : public QGraphicsEffect
{
public:
    explicit EntryEffect(QObject *parent)
        : QGraphicsEffect(parent)
    {
    }

    // Called at each animation step; update() makes Qt redraw the card through draw() with the new
    // values.
    void setProgress(qreal opacity, qreal scale)
    {
        m_opacity = opacity;
        m_scale = scale;
        update();
    }

    qreal opacity() const { return m_opacity; }
    qreal scale() const { return m_scale; }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        // NoPad takes the card's picture at its own size, and offset is where it sits in logical
        // coordinates, so box is the card's on-screen rectangle.
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF box(offset, picture.deviceIndependentSize());
        painter->save();
        // Multiplies rather than replaces, so an opacity already set on the painter still applies.
        painter->setOpacity(painter->opacity() * m_opacity);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaling between two opposite translations grows the picture about box's centre, not its
        // top-left corner. For example, at scale 0.82 a 620 px card draws about 508 px wide, about
        // 56 px in from each side.
        painter->translate(box.center());
        painter->scale(m_scale, m_scale);
        painter->translate(-box.center());
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    // These match the animation's value at t = 0, so the card stays invisible and small until
    // showEvent starts the entry.
    qreal m_opacity = 0.0;
    qreal m_scale = 0.82;
};

// A wide hexagon in the primary colour with a white honeycomb in its middle.
class HoneycombRoundPortalPage::Emblem : public QWidget
{
public:
    explicit Emblem(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(132, 92);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The pixmap is cached and keyed on the primary colour, so it is repainted only when the
        // theme changes.
        const QColor primary = AppThemeTokens::fromPalette(palette()).primary;
        if (m_picture.isNull() || primary != m_color) {
            // Drawn again only when the theme's colour changes.
            m_color = primary;
            const qreal ratio = devicePixelRatioF();
            m_picture = QPixmap(size() * ratio);
            m_picture.setDevicePixelRatio(ratio);
            m_picture.fill(Qt::transparent);
            QPainter painter(&m_picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(primary);
            painter.drawPath(honeycombFlatHexagon(QRectF(rect())));
            painter.setPen(QPen(Qt::white, 2.2));
            painter.setBrush(Qt::NoBrush);
            // Three small cells of a honeycomb: two above, one between them below.
            const QPointF centre = QRectF(rect()).center();
            // Each shift is 0.56 of a cell's size: about 12.3 px sideways and 10.1 px up or down.
            // This sets the three 22 x 18 cells slightly apart around the emblem's centre.
            const qreal w = 22;
            const qreal h = 18;
            for (const QPointF &shift :
                 {QPointF(-w * 0.56, -h * 0.56), QPointF(w * 0.56, -h * 0.56), QPointF(0, h * 0.56)}) {
                const QPointF c = centre + shift;
                painter.drawPath(honeycombFlatHexagon(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), 0.25));
            }
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    QColor m_color;
};

HoneycombRoundPortalPage::HoneycombRoundPortalPage(GamePagesServices services, HoneycombRoundInputs inputs,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_inputs(std::move(inputs))
    , m_card(createPortalCard(this))
    , m_entryEffect(new EntryEffect(this))
    , m_entry(new QVariantAnimation(this))
{
    // Right-to-left so the labels, and the button's icon and text, follow the direction of the
    // page's text.
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    QLabel *round = createPlainLabel(pixelFont(font(), AppTypeOffScale::cardGlyph, QFont::Black), tokens.textPrimary,
                                     m_card);
    round->setText(roundLabel());
    QLabel *game = createPlainLabel(pixelFont(font(), AppTypeOffScale::pageTitle, QFont::ExtraBold), tokens.primary,
                                    m_card);
    game->setText(u"خلية التحدي"_s);
    QLabel *mode = createPlainLabel(pixelFont(font(), AppType::label, QFont::DemiBold), tokens.textSecondary, m_card);
    mode->setText(modeLine());
    mode->setObjectName(u"modeLine"_s);
    for (QLabel *label : {round, game, mode})
        label->setAlignment(Qt::AlignCenter);
    auto *progress = new QProgressBar(m_card);
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a fraction.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(220, 4);
    QPalette bar = progress->palette();
    // The bar's moving part takes the primary colour and its track the subtle primary.
    bar.setColor(QPalette::Highlight, tokens.primary);
    bar.setColor(QPalette::Base, tokens.primarySubtle);
    progress->setPalette(bar);
    auto *enter = new QPushButton(playIcon(tokens.primary), u"دخول الجولة الآن"_s, m_card);
    enter->setFlat(true);
    enter->setCursor(Qt::PointingHandCursor);
    enter->setFont(pixelFont(font(), AppType::label, QFont::Bold));
    QPalette ink = enter->palette();
    ink.setColor(QPalette::ButtonText, tokens.primary);
    enter->setPalette(ink);
    // Kept so that enterButton() and the click connection below can reach the button.
    m_enter = enter;

    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(36, 36, 36, 28);
    layout->setSpacing(12);
    layout->addWidget(new Emblem(m_card), 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(round);
    layout->addWidget(game);
    layout->addWidget(mode);
    layout->addSpacing(8);
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    layout->addWidget(m_enter, 0, Qt::AlignHCenter);

    // The effect starts at opacity 0, so the card stays hidden until the first showEvent starts
    // m_entry.
    m_card->setGraphicsEffect(m_entryEffect);
    m_entry->setObjectName(u"portalEntry"_s);
    m_entry->setDuration(entryMilliseconds);
    m_entry->setStartValue(0.0);
    m_entry->setEndValue(1.0);
    connect(m_entry, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        // Opacity follows OutCubic, fast at first, then settling. Scale uses OutBack, which
        // overshoots before resting: with its default overshoot, scale peaks near 0.82 + 0.18 ×
        // 1.1 ≈ 1.02, then ends at exactly 1.0.
        const qreal opacity = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        const qreal scale = 0.82 + 0.18 * QEasingCurve(QEasingCurve::OutBack).valueForProgress(t);
        m_entryEffect->setProgress(opacity, scale);
    });
    // Same path as the timer, so a press and the timer firing together still enter only once.
    connect(m_enter, &QAbstractButton::clicked, this, &HoneycombRoundPortalPage::enterGame);
}

HoneycombRoundPortalPage::~HoneycombRoundPortalPage()
{
    // The timer goes first so its callback cannot reach a page being destroyed. The sound service
    // exists only if the page was ever shown.
    m_autoEnter.reset();
    if (m_sound)
        m_sound->dispose();
}

QString HoneycombRoundPortalPage::roundLabel() const
{
    return honeycombRoundLabel(m_inputs.roundNumber, m_inputs.settings.rounds);
}

QString HoneycombRoundPortalPage::modeLine() const
{
    return HoneycombGameTexts::portalModeLine(m_inputs.settings);
}

void HoneycombRoundPortalPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placed on every show as well as on resize, so the card is centred even if no resize follows
    // its becoming visible.
    placeCard();
    // Everything below runs on the first show only: a page hidden and shown again replays neither
    // the entry nor the sound, and starts no second timer.
    if (m_started)
        return;
    m_started = true;
    // Made here rather than in the constructor, so a portal that is built but never shown creates
    // no players.
    m_sound = std::make_unique<HoneycombSoundService>(m_services.soundSettings, m_services.audioPlayers);
    m_entry->start();
    m_sound->play(HoneycombSoundEvent::portal);
    // A repeating timer used once: enterGame resets it on its first call, 2100 ms after the show.
    m_autoEnter = m_services.timerClock.startRepeating(autoEnterDelay, [this] { enterGame(); });
}

void HoneycombRoundPortalPage::enterGame()
{
    // m_entering turns a second call into nothing. isCurrentPage stops a page that is covered or
    // hidden from replacing whatever is on top.
    if (m_entering || !isCurrentPage())
        return;
    m_entering = true;
    // One shot: destroying the timer also stops it from inside its own callback.
    m_autoEnter.reset();
    if (m_sound)
        m_sound->stop();
    Navigator *navigator = Navigator::of(this);
    // The factory captures a copy of the services, not this, because the board page keeps the
    // factory after this portal has been replaced.
    const GamePagesServices services = m_services;
    auto *screen = new HoneycombBoardPage(m_services, m_inputs, [services](HoneycombRoundInputs next) {
        return new HoneycombRoundPortalPage(services, std::move(next));
    });
    Navigator::setTransition(screen, PageTransition{std::chrono::milliseconds(420), std::chrono::milliseconds(300)});
    // detach lets the navigation's task finish without this page awaiting it, since this page is
    // the one being replaced.
    detach(navigator, navigator->pushReplacement(screen));
}

bool HoneycombRoundPortalPage::isCurrentPage() const
{
    const Navigator *navigator = Navigator::of(this);
    // All three must hold: a navigator above the page, this page as its current page, and the page
    // visible.
    return navigator && navigator->currentPage() == this && isVisible();
}

void HoneycombRoundPortalPage::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const qreal ratio = devicePixelRatioF();
    // The cache is rebuilt when the device-pixel size or the primary colour changes, and otherwise
    // only blitted.
    if (m_background.isNull() || m_background.size() != size() * ratio || m_backgroundColor != tokens.primary) {
        // The decoration changes only with the window's size and the theme's colour.
        m_backgroundColor = tokens.primary;
        m_background = QPixmap(size() * ratio);
        m_background.setDevicePixelRatio(ratio);
        m_background.fill(tokens.background);
        QPainter painter(&m_background);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tint runs from the top-right corner at 12 % primary and fades to clear 60 % of the
        // way to the bottom-left.
        QLinearGradient tint(QPointF(width(), 0), QPointF(0, height()));
        tint.setColorAt(0, withAlpha(tokens.primary, 0.12));
        tint.setColorAt(0.6, withAlpha(tokens.primary, 0.0));
        painter.fillRect(rect(), tint);
        painter.setPen(QPen(withAlpha(tokens.primary, 0.08), 1));
        painter.setBrush(Qt::NoBrush);
        const qreal cellWidth = 84;
        const qreal cellHeight = 60;
        // Columns stand 74.88 px apart (84 × 0.82 + 6), closer than a cell's 84 px width, so the
        // hexagons interlock. Odd columns drop by half a cell plus 3 px, which is 33 px.
        const qreal step = cellWidth * 0.82 + 6;
        for (int column = 0; column * step < width() + cellWidth; ++column) {
            const qreal shift = column % 2 ? cellHeight / 2 + 3 : 0;
            // Rows start one cell above the top and run past the bottom, 66 px apart, so the
            // shifted columns leave no gap at either edge.
            for (qreal y = -cellHeight; y < height() + cellHeight; y += cellHeight + 6)
                painter.drawPath(
                    honeycombFlatHexagon(QRectF(column * step - cellWidth / 2, y + shift, cellWidth, cellHeight)));
        }
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void HoneycombRoundPortalPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void HoneycombRoundPortalPage::placeCard()
{
    // Examples: a 900 px page gives min(620, 852) = 620; a 500 px page gives 452, leaving 24 px on
    // each side; a page narrower than 48 px gives 0.
    const int width = std::min(maxCardWidth, std::max(0, this->width() - 48));
    // The height is what the layout needs at that width, so wrapped labels get their room. The
    // sizeHint is used when the layout has no height-for-width.
    const int height = m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(width)
                                                             : m_card->sizeHint().height();
    // Centred on both axes; integer division rounds an odd leftover down.
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

#include "moc_honeycomb_round_portal_page.cpp"
