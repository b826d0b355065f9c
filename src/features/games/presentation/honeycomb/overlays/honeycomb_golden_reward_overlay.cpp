/*
 * Offers the team that took a golden cell a choice of rewards on a modal card that opens with a
 * flip. While the flip animation runs, the card is hidden and paintBehindCard draws the turn
 * through a perspective transform. It draws a painted golden face first, then, once backShows()
 * holds, a snapshot of the card. At the end of the animation the real card is shown. Taps reach
 * choose from the tiles themselves, or, while the snapshot is still turning, from
 * mouseReleaseEvent, which maps the tap back through the turn. choose passes a reward on only when
 * its tile is enabled and a handler exists.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_golden_reward_overlay.h"

#include "features/games/presentation/honeycomb/honeycomb_flat_hexagon.h"
#include "features/games/presentation/honeycomb/honeycomb_team_colors.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_label.h"
#include "shared/presentation/widgets/app_glyph_view.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "theme/app_theme_tokens.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTextOption>
#include <QtMath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Handed to the modal overlay as the card's widest width.
constexpr int maxCardWidth = 650;
const QColor gold(0xD5, 0x9A, 0x16);
// Applied to a whole tile whose reward cannot be taken now.
constexpr qreal disabledOpacity = 0.48;

// disabledText is shown in place of enabledText on an unavailable tile. The colour reward is
// always available, so its disabledText is empty.
struct RewardEntry {
    HoneycombGoldenReward reward;
    AppIcon glyph;
    QString title;
    QString enabledText;
    QString disabledText;
};

// Order matters: each tile's index in m_tiles is cast to HoneycombGoldenReward, and rewardTile
// looks a reward up by its integer value. This list's order must therefore match the enum's
// values.
QList<RewardEntry> rewardEntries()
{
    return {
        {HoneycombGoldenReward::colorCell, AppIcon::hexagon, u"تلوين الخلية"_s,
         u"تتحول الخلية الذهبية نفسها إلى لون فريقك وتدخل في مسارك."_s, QString()},
        {HoneycombGoldenReward::removeOpponent, AppIcon::minusCircle, u"إزالة خلية للمنافس"_s,
         u"اختر خلية يملكها المنافس لإزالة لونها. إذا كانت محمية بدرع ينكسر الدرع فقط."_s,
         u"لا توجد خلية مملوكة للمنافس حاليًا."_s},
        {HoneycombGoldenReward::shieldOwnCell, AppIcon::shieldPlain, u"وضع درع"_s,
         u"اختر خلية من خلايا فريقك لحمايتها من محاولة إزالة واحدة."_s,
         u"لا توجد خلية مملوكة لفريقك يمكن حمايتها حاليًا."_s},
    };
}

QColor faded(QColor color, qreal alpha)
{
    // Multiplies the existing alpha: for example, a colour at alpha 0.5 faded by 0.14 ends at
    // 0.07.
    color.setAlphaF(float(alpha * color.alphaF()));
    return color;
}

// A glyph on a rounded square tinted with its own colour.
AppIconTile *rewardGlyphTile(AppIcon glyph, const QColor &color, int size, QWidget *parent)
{
    return new AppIconTile(glyph, size, faded(color, 0.14), color, parent);
}

// One reward as a full-width row: icon, title over text, and a chevron pointing left.
class RewardTile : public QAbstractButton
{
public:
    RewardTile(const RewardEntry &entry, bool available, bool interactive, const AppThemeTokens &tokens, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(honeycombName(entry.reward));
        // A disabled button emits no clicks, so an unavailable reward cannot be chosen by tapping
        // its tile.
        setEnabled(available);
        // interactive only sets the cursor: the pointing hand shows when the tile is available and
        // a handler exists.
        setCursor(available && interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

        const QColor accent = available ? gold : tokens.textMuted;
        auto *title = makeOverlayLabel(entry.title, AppTypeOffScale::lead, QFont::Bold, this);
        auto *text = makeOverlayLabel(available ? entry.enabledText : entry.disabledText, AppType::note, QFont::Normal,
                                      this);
        for (QLabel *label : {title, text}) {
            label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        setOverlayLabelColor(title, tokens.textPrimary);
        setOverlayLabelColor(text, tokens.textSecondary);
        setAccessibleName(entry.title);
        setAccessibleDescription(text->text());

        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(title);
        texts->addWidget(text);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        row->addWidget(rewardGlyphTile(entry.glyph, accent, 44, this), 0, Qt::AlignVCenter);
        row->addLayout(texts, 1);
        row->addWidget(new AppGlyphView(AppIcon::chevronLeft, faded(accent, 0.9), 20, this), 0, Qt::AlignVCenter);
        // Every child, the icon tile and chevron included, lets mouse events through, so presses
        // and hover land on the button itself.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);

        if (!available) {
            auto *effect = new QGraphicsOpacityEffect(this);
            effect->setOpacity(disabledOpacity);
            setGraphicsEffect(effect);
        }
    }

    // The button's size comes from its row layout, including the height the wrapped text needs at
    // a given width.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 0.75 px inset is more than half the 1.2 px pen, so the border is not clipped at the
        // widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        if (isEnabled()) {
            // Gold fill grows stronger with interaction: 0.08 at rest, 0.14 under the mouse, 0.2
            // while pressed.
            painter.setBrush(faded(gold, isDown() ? 0.2 : underMouse() ? 0.14 : 0.08));
            painter.setPen(QPen(faded(gold, 0.45), 1.2));
        } else {
            painter.setBrush(tokens.surfaceAlt);
            painter.setPen(QPen(tokens.border, 1.2));
        }
        painter.drawRoundedRect(box, AppRadius::card, AppRadius::card);
    }
};

// The card as it will show, on a transparent ground: grab() would fill the glow margin with the window colour.
QPixmap snapshotOf(QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap pixmap(widget->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    // Only children are drawn, onto a clear pixmap, so the snapshot has no background of its own.
    widget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

QString teamLine(HoneycombCellOwner team, bool fastestMode)
{
    // Any owner other than team one is named as team two.
    const QString name = team == HoneycombCellOwner::teamOne ? honeycombTeamName(HoneycombCellOwner::teamOne)
                                                             : honeycombTeamName(HoneycombCellOwner::teamTwo);
    return name + (fastestMode ? u" هو المستفيد من المكافأة ثم تعود منافسة الأسرع."_s
                               : u" يحتفظ بالدور بعد تنفيذ المكافأة"_s);
}

// The golden face: a wide hexagon whose top and bottom edges are inset by 12% of its width at each end.
void paintGoldenFace(QPainter &painter, const QRectF &face, const QFont &baseFont)
{
    const QPainterPath hexagon = honeycombFlatHexagon(face, 0.12);

    // Five stacked strokes make the glow: ring 1 is 5 px at alpha 0.16, and ring 5 is 25 px at
    // 0.032. The wider rings are fainter.
    for (int ring = 1; ring <= 5; ++ring)
        painter.strokePath(hexagon, QPen(faded(gold, 0.16 / ring), ring * 5.0, Qt::SolidLine, Qt::RoundCap,
                                         Qt::RoundJoin));
    QLinearGradient gradient(face.topLeft(), face.bottomRight());
    gradient.setColorAt(0.0, QColor(0xFF, 0xE6, 0x8A));
    gradient.setColorAt(0.55, QColor(0xE8, 0xAA, 0x1C));
    gradient.setColorAt(1.0, QColor(0xB2, 0x70, 0x00));
    painter.fillPath(hexagon, gradient);
    painter.strokePath(hexagon, QPen(QColor(0x8D, 0x56, 0x00), 2.4));

    QFont font = baseFont;
    // The label is 20 % of the face's height; for example, a 220 px face gives 44 px text.
    font.setPixelSize(int(face.height() * 0.2));
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(QColor(0x5A, 0x37, 0x00));
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(Qt::RightToLeft);
    painter.drawText(face, u"خلية ذهبية"_s, option);
}

} // namespace

HoneycombGoldenRewardOverlay::HoneycombGoldenRewardOverlay(HoneycombCellOwner team, bool canRemoveOpponent,
                                                           bool canShieldOwnCell, bool fastestMode,
                                                           RewardHandler onSelected, QWidget *parent)
    : HoneycombModalOverlay(maxCardWidth, parent)
    , m_onSelected(std::move(onSelected))
    , m_animation(new QVariantAnimation(this))
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The gold border and glow tell this card apart from the other overlays.
    card()->setBorder(gold, 2.0);
    card()->setGlow(gold);

    auto *title = makeOverlayLabel(u"مكافأة الخلية الذهبية"_s, AppTypeOffScale::overlayTitle, QFont::Black, card());
    auto *line = makeOverlayLabel(teamLine(team, fastestMode), AppType::body, QFont::Bold, card());
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    line->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    line->setObjectName(u"teamLine"_s);
    setOverlayLabelColor(title, tokens.textPrimary);
    setOverlayLabelColor(line, HoneycombTeamColors::of(team));
    auto *prompt = makeOverlayLabel(u"اختر مكافأة واحدة:"_s, AppType::label, QFont::Bold, card());
    prompt->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setOverlayLabelColor(prompt, tokens.textPrimary);

    auto *headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(4);
    headerTexts->addWidget(title);
    headerTexts->addWidget(line);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(rewardGlyphTile(AppIcon::sparkle, gold, 56, card()), 0, Qt::AlignVCenter);
    header->addLayout(headerTexts, 1);

    auto *layout = new QVBoxLayout(card());
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addSpacing(4);
    layout->addWidget(prompt);
    for (const RewardEntry &entry : rewardEntries()) {
        // Colouring the golden cell itself is always on offer. The other two follow the flags
        // passed in.
        const bool available = entry.reward == HoneycombGoldenReward::colorCell ||
                               (entry.reward == HoneycombGoldenReward::removeOpponent && canRemoveOpponent) ||
                               (entry.reward == HoneycombGoldenReward::shieldOwnCell && canShieldOwnCell);
        // Tiles stay clickable only as far as availability allows. Without a handler they still
        // show, but with the plain cursor.
        auto *tile = new RewardTile(entry, available, bool(m_onSelected), tokens, card());
        // choose checks again, so a click cannot pass a disabled reward or one chosen before the
        // back shows.
        connect(tile, &QAbstractButton::clicked, this, [this, reward = entry.reward] { choose(reward); });
        layout->addWidget(tile);
        m_tiles.append(tile);
    }

    // The back keeps its place while the face turns, so its snapshot and the taps on it line up.
    QSizePolicy policy = card()->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    card()->setSizePolicy(policy);
    // Hidden until the flip ends; in the meantime its place stays reserved, and onFlip shows it at
    // value 1.
    card()->hide();

    m_animation->setObjectName(u"flip"_s);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(flipMilliseconds);
    // The turn eases in and out, so the face speeds up towards edge-on and the back slows as it
    // lands flat.
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { onFlip(value.toReal()); });
}

HoneycombGoldenRewardOverlay::~HoneycombGoldenRewardOverlay() = default;

QAbstractButton *HoneycombGoldenRewardOverlay::rewardTile(HoneycombGoldenReward reward) const
{
    // QList::value gives nullptr for an index out of range.
    return m_tiles.value(int(reward));
}

qreal HoneycombGoldenRewardOverlay::turnDegrees(qreal v)
{
    // Two half-turns: the face goes from 0° to 90° (edge-on) as v reaches backFrom. For example, v
    // = backFrom / 2 gives 45°. The back then comes in from −90° to 0° as v runs on to 1.
    if (v < backFrom)
        return v / backFrom * 90.0;
    // The clamp keeps the back from turning past flat if v overshoots 1.
    const qreal t = std::clamp((v - backFrom) / (1.0 - backFrom), 0.0, 1.0);
    return (t - 1.0) * 90.0;
}

QTransform HoneycombGoldenRewardOverlay::turnTransform(qreal degrees, QPointF center)
{
    // The matrix's determinant is cos(degrees), so at ±90° the card is edge-on and the transform
    // cannot be inverted.
    const qreal radians = qDegreesToRadians(degrees);
    // A turn about the y axis followed by the projection w = 1 + perspective × z, for points on the card's plane.
    const QTransform turn(std::cos(radians), 0, -perspective * std::sin(radians), 0, 1, 0, 0, 0, 1);
    // Qt applies the left factor first: move the card's centre to the origin, turn, then move it
    // back, so the card turns about its own centre.
    return QTransform::fromTranslate(-center.x(), -center.y()) * turn * QTransform::fromTranslate(center.x(), center.y());
}

QPointF HoneycombGoldenRewardOverlay::cardCenter() const
{
    // The card's centre in the overlay's coordinates, where both painting and tap mapping happen.
    return card()->mapTo(this, card()->frameRect().center());
}

QTransform HoneycombGoldenRewardOverlay::currentTurn() const
{
    return turnTransform(turnDegrees(m_flip), cardCenter());
}

QRectF HoneycombGoldenRewardOverlay::faceRect() const
{
    // Capped at 380 px and 0.58 as tall as wide: for example, a 650 px card gives a 380 x 220.4
    // face centred on the card.
    const qreal width = std::min<qreal>(380, card()->frameRect().width());
    const qreal height = width * 0.58;
    const QPointF center = cardCenter();
    return QRectF(center.x() - width / 2, center.y() - height / 2, width, height);
}

void HoneycombGoldenRewardOverlay::showEvent(QShowEvent *event)
{
    HoneycombModalOverlay::showEvent(event);
    // Runs only on the overlay's own show, only when no flip is running, and only before the flip
    // has finished. A window being re-shown does not restart it, and the flip plays at most
    // through once.
    if (!event->spontaneous() && m_animation->state() == QAbstractAnimation::Stopped && m_flip < 1.0)
        m_animation->start();
}

void HoneycombGoldenRewardOverlay::resizeEvent(QResizeEvent *event)
{
    HoneycombModalOverlay::resizeEvent(event);
    // The old snapshot has the card's previous size, so it is dropped; onFlip takes a new one at
    // the next step while the back shows.
    m_backSnapshot = QPixmap();
}

void HoneycombGoldenRewardOverlay::onFlip(qreal value)
{
    // The card's visibility is changed only when it differs from done, so it is shown once, at the
    // end.
    m_flip = value;
    const bool done = value >= 1.0;
    if (card()->isHidden() == done)
        card()->setVisible(done);
    // Taken once, at the first step where the back shows. From then on, each step redraws the same
    // picture under a new turn.
    if (!done && backShows() && m_backSnapshot.isNull())
        m_backSnapshot = snapshotOf(card());
    update();
}

void HoneycombGoldenRewardOverlay::paintBehindCard(QPainter &painter)
{
    // After the flip the card paints itself, and nothing is drawn behind it.
    if (m_flip >= 1.0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Combined with the painter's current transform, so the turn applies on top of where the
    // overlay already paints.
    painter.setTransform(currentTurn(), true);
    if (!backShows()) {
        paintGoldenFace(painter, faceRect(), font());
    } else if (!m_backSnapshot.isNull()) {
        // The snapshot's top-left goes at the card's own corner, so under the turn it covers
        // exactly where the card will appear.
        painter.drawPixmap(card()->mapTo(this, QPoint(0, 0)), m_backSnapshot);
    }
    painter.restore();
}

void HoneycombGoldenRewardOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted in every case, so a tap on the overlay never reaches the page beneath.
    event->accept();
    // Once turned, the tiles take their own taps; while the back is still turning, the tap is carried through the
    // turn onto the tile under it.
    if (event->button() != Qt::LeftButton || !backShows() || m_flip >= 1.0)
        return;
    bool invertible = false;
    // Card coordinates to overlay coordinates: move to the card's corner, then turn. Its inverse
    // takes a tap back onto the flat card.
    const QTransform toOverlay = QTransform::fromTranslate(card()->mapTo(this, QPoint(0, 0)).x(),
                                                           card()->mapTo(this, QPoint(0, 0)).y()) *
                                 currentTurn();
    const QTransform toCard = toOverlay.inverted(&invertible);
    // Edge-on at ±90° the card has no area, so there is no point to map to.
    if (!invertible)
        return;
    // Tiles are laid out directly on the card, so their geometry is in the same card coordinates
    // as onCard.
    const QPoint onCard = toCard.map(event->position()).toPoint();
    for (QAbstractButton *tile : std::as_const(m_tiles)) {
        if (tile->geometry().contains(onCard) && tile->isEnabled())
            choose(HoneycombGoldenReward(m_tiles.indexOf(tile)));
    }
}

void HoneycombGoldenRewardOverlay::choose(HoneycombGoldenReward reward)
{
    // Before the back shows, the taps would land on the golden face, not on tiles, and without a
    // handler there is nothing to call.
    if (!backShows() || !m_onSelected)
        return;
    const QAbstractButton *tile = rewardTile(reward);
    // Guards both the click path and the mapped tap: an unknown index or a disabled reward goes no
    // further.
    if (!tile || !tile->isEnabled())
        return;
    m_onSelected(reward);
}
