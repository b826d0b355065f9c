/*
 * Runs the draw that decides which team opens a round. A tap on the draw button starts m_ticker;
 * each elapsed tickMilliseconds becomes one tick that swaps the shown team, and tick drawTick
 * stops the ticker and takes the real result from m_random. Every change of shown team goes
 * through showTeam, which fades the box colour, and refresh, which redraws the box and picks
 * between the draw button and the result line with the start button. Only the start button hands
 * the result to onStart; a hide during a draw resets it.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_turn_lottery_overlay.h"

#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/honeycomb_team_colors.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_label.h"
#include "shared/presentation/widgets/app_glyph_view.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int lotteryCardWidth = 540;
constexpr int boxColorMilliseconds = 100;
constexpr int boxHeight = 96;

// A rectangle with cut corners, bordered and tinted in the colour of the team it shows.
class LotteryBox : public QWidget
{
public:
    explicit LotteryBox(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(boxHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Shadows QWidget::show, which is not virtual, so it runs only through a LotteryBox pointer;
    // refresh casts m_box for that.
    void show(const QString &text, bool heavyQuestionMark, const QColor &color)
    {
        m_text = text;
        m_questionMark = heavyQuestionMark;
        m_color = color;
        setAccessibleName(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setLayoutDirection(layoutDirection());
        painter.setRenderHint(QPainter::Antialiasing);
        // The 1.5 inset keeps half of the 2.4 pixel pen inside the widget.
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        const qreal cut = 18;
        QPainterPath path(QPointF(box.left() + cut, box.top()));
        path.lineTo(box.right() - cut, box.top());
        path.lineTo(box.right(), box.top() + cut);
        path.lineTo(box.right(), box.bottom() - cut);
        path.lineTo(box.right() - cut, box.bottom());
        path.lineTo(box.left() + cut, box.bottom());
        path.lineTo(box.left(), box.bottom() - cut);
        path.lineTo(box.left(), box.top() + cut);
        path.closeSubpath();
        QColor tint = m_color;
        tint.setAlphaF(0.1f);
        painter.fillPath(path, tint);
        painter.strokePath(path, QPen(m_color, 2.4));

        QFont heavy = font();
        heavy.setPixelSize(m_questionMark ? AppTypeOffScale::lotteryMark : AppTypeOffScale::lotteryNumber);
        heavy.setWeight(QFont::Black);
        painter.setFont(heavy);
        painter.setPen(m_color);
        // Elided to the width between the cut corners, so a long team name stays clear of the
        // slants.
        const QString shown = QFontMetricsF(heavy).elidedText(m_text, Qt::ElideRight, box.width() - 2 * cut);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }

private:
    QString m_text;
    bool m_questionMark = true;
    QColor m_color;
};

QColor boxColorFor(std::optional<HoneycombCellOwner> team)
{
    // Only teamTwo is green; teamOne and no team both give red, so showing teamOne first on the
    // blank box needs no fade.
    return team == HoneycombCellOwner::teamTwo ? HoneycombTeamColors::green : HoneycombTeamColors::red;
}

HoneycombCellOwner otherTeam(HoneycombCellOwner team)
{
    return team == HoneycombCellOwner::teamOne ? HoneycombCellOwner::teamTwo : HoneycombCellOwner::teamOne;
}

} // namespace

// A null random is replaced by a clock-seeded SeededGameRandom; a caller can pass its own source
// instead.
HoneycombTurnLotteryOverlay::HoneycombTurnLotteryOverlay(StartHandler onStart, QWidget *parent,
                                                         std::unique_ptr<GameRandom> random)
    : HoneycombModalOverlay(lotteryCardWidth, parent)
    , m_onStart(std::move(onStart))
    , m_random(random ? std::move(random) : std::make_unique<SeededGameRandom>(SeededGameRandom::clockSeed()))
    , m_boxColor(boxColorFor(std::nullopt))
    , m_ticker(new QVariantAnimation(this))
    , m_boxColorAnimation(new QVariantAnimation(this))
    , m_box(new LotteryBox(card()))
    , m_title(makeOverlayLabel(u"قرعة البداية"_s, AppType::display, QFont::Black, card()))
    , m_note(makeOverlayLabel(u"تحدد القرعة الفريق الذي يبدأ الجولة فقط، ولا تغيّر أي قاعدة من قواعد الفوز."_s, 14,
                              QFont::Normal, card()))
    , m_resultLabel(makeOverlayLabel(QString(), AppTypeOffScale::pageTitle, QFont::Black, card()))
    , m_drawButton(new HoneycombFilledButton(u"إجراء القرعة"_s, AppIcon::shuffle, card()))
    , m_startButton(new HoneycombFilledButton(u"بدء الجولة"_s, AppIcon::playFilled, card()))
{
    m_ticker->setObjectName(u"lotteryTicks"_s);
    // Start 0 and end equal to the duration, so with the default linear curve each value is the
    // milliseconds elapsed and value / tickMilliseconds is the number of ticks due.
    m_ticker->setStartValue(0);
    m_ticker->setEndValue(drawTick * tickMilliseconds);
    m_ticker->setDuration(drawTick * tickMilliseconds);
    m_boxColorAnimation->setObjectName(u"boxColor"_s);
    m_boxColorAnimation->setDuration(boxColorMilliseconds);

    auto *layout = new QVBoxLayout(card());
    layout->setSpacing(14);
    layout->addWidget(new AppGlyphView(AppIcon::dice, std::nullopt, 56, card()), 0, Qt::AlignHCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_note);
    layout->addSpacing(6);
    layout->addWidget(m_box);
    layout->addSpacing(6);
    layout->addWidget(m_resultLabel);
    layout->addWidget(m_drawButton);
    layout->addWidget(m_startButton);

    connect(m_ticker, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &elapsed) { advanceTo(elapsed.toInt() / tickMilliseconds); });
    connect(m_ticker, &QVariantAnimation::finished, this, [this] { advanceTo(drawTick); });
    connect(m_boxColorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &color) {
        // A stopped transition keeps the colour it reached.
        if (m_boxColorAnimation->state() != QAbstractAnimation::Running)
            return;
        m_boxColor = color.value<QColor>();
        refresh();
    });
    connect(m_drawButton, &QPushButton::clicked, this, &HoneycombTurnLotteryOverlay::startLottery);
    // The start button shows only once m_result is set; the check also keeps an empty onStart from
    // being called.
    connect(m_startButton, &QPushButton::clicked, this, [this] {
        if (m_result && m_onStart)
            m_onStart(*m_result);
    });
    applyColors();
    refresh();
}

HoneycombTurnLotteryOverlay::~HoneycombTurnLotteryOverlay() = default;

QString HoneycombTurnLotteryOverlay::boxText() const
{
    return m_shownTeam ? honeycombTeamName(*m_shownTeam) : u"؟"_s;
}

void HoneycombTurnLotteryOverlay::startLottery()
{
    // One draw per overlay: after a result this never runs again, and a second tap while rolling
    // is ignored.
    if (m_rolling || m_result)
        return;
    m_rolling = true;
    m_ticks = 0;
    showTeam(HoneycombCellOwner::teamOne);
    m_ticker->stop();
    m_ticker->start();
}

// E.g. a frame arriving when 3 ticks are due and m_ticks is 1 runs tick twice; the drawTick cap
// and the m_rolling check stop further ticks once the result is drawn or a hide reset the draw.
void HoneycombTurnLotteryOverlay::advanceTo(int tickCount)
{
    // A late frame can carry more than one tick.
    while (m_rolling && m_ticks < std::min(tickCount, int(drawTick)))
        tick();
}

void HoneycombTurnLotteryOverlay::tick()
{
    ++m_ticks;
    if (m_ticks < drawTick) {
        showTeam(otherTeam(m_shownTeam.value_or(HoneycombCellOwner::teamOne)));
        return;
    }
    m_ticker->stop();
    // A fresh toss (0 gives teamOne, anything else teamTwo) that does not depend on which team the
    // last tick showed.
    m_result = m_random->below(2) == 0 ? HoneycombCellOwner::teamOne : HoneycombCellOwner::teamTwo;
    // Cleared before showTeam, so refresh hides the draw button and shows the result line in the
    // same pass.
    m_rolling = false;
    showTeam(m_result);
}

void HoneycombTurnLotteryOverlay::showTeam(std::optional<HoneycombCellOwner> team)
{
    m_shownTeam = team;
    // Stopping first lets a new fade start from the colour the last one reached, which the
    // running-only handler kept in m_boxColor; equal colours skip the fade.
    m_boxColorAnimation->stop();
    const QColor target = boxColorFor(team);
    if (m_boxColor != target) {
        m_boxColorAnimation->setStartValue(m_boxColor);
        m_boxColorAnimation->setEndValue(target);
        m_boxColorAnimation->start();
    }
    refresh();
}

void HoneycombTurnLotteryOverlay::refresh()
{
    // The question mark is heavy exactly when no team is shown.
    static_cast<LotteryBox *>(m_box)->show(boxText(), !m_shownTeam, m_boxColor);
    // Before a result only the draw button shows, busy and disabled while rolling; after it, the
    // result line in the team's colour and the start button.
    m_drawButton->setVisible(!m_result);
    m_drawButton->setText(m_rolling ? u"جاري إجراء القرعة..."_s : u"إجراء القرعة"_s);
    m_drawButton->setBusy(m_rolling);
    m_drawButton->setEnabled(!m_rolling);
    m_resultLabel->setVisible(bool(m_result));
    m_startButton->setVisible(bool(m_result));
    if (m_result) {
        m_resultLabel->setText(honeycombTeamName(*m_result) + u" يبدأ الجولة"_s);
        setOverlayLabelColor(m_resultLabel, HoneycombTeamColors::of(*m_result));
    }
}

void HoneycombTurnLotteryOverlay::applyColors()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    setOverlayLabelColor(m_title, tokens.textPrimary);
    setOverlayLabelColor(m_note, tokens.textSecondary);
}

void HoneycombTurnLotteryOverlay::hideEvent(QHideEvent *event)
{
    // An unfinished draw does not count: the teacher draws again when the card shows again. A minimised window
    // (a spontaneous hide) keeps its draw.
    if (m_rolling && !event->spontaneous()) {
        // m_result is still empty here, since startLottery cannot roll once a result exists; the
        // box returns to the red question mark without a fade.
        m_ticker->stop();
        m_boxColorAnimation->stop();
        m_rolling = false;
        m_ticks = 0;
        m_shownTeam.reset();
        m_boxColor = boxColorFor(std::nullopt);
        refresh();
    }
    HoneycombModalOverlay::hideEvent(event);
}

void HoneycombTurnLotteryOverlay::changeEvent(QEvent *event)
{
    // Title and note follow the new theme; the result label keeps the team colour that refresh
    // gave it.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    HoneycombModalOverlay::changeEvent(event);
}
