/*
 * Builds the single player's time-out card on the modal overlay: a danger-bordered card with a
 * timer mark, a title and subtitle, a wrapping row of three stat chips and one button. All wording
 * comes from HoneycombIndividualResultTexts::of, computed once in the constructor and kept in
 * m_texts, so the card and texts() agree. The button is the only way on: it calls the stored
 * onContinue, and the overlay never closes or deletes itself.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_individual_result_overlay.h"

#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_label.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_flow_row.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int resultCardWidth = 560;
const QColor danger(0xC6, 0x28, 0x28);
const QColor success(0x2F, 0x9E, 0x68);

// A fixed 76 by 76 round badge: a faint disc of the danger colour with the timer-off icon, also in
// danger, in its middle.
class TimerOffMark : public QWidget
{
public:
    explicit TimerOffMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(76, 76);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(danger, 0.12));
        painter.drawEllipse(QRectF(rect()));
        // The icon box is inset 20 on each side, so the glyph fills the middle 36 by 36 pixels of
        // the 76 pixel disc.
        paintAppIcon(painter, QRectF(rect()).adjusted(20, 20, -20, -20), AppIcon::timerOff, danger);
    }
};

// A pill tinted with its colour: a glyph and a text in that colour.
AppBadge *createStatChip(const QString &text, AppIcon glyph, const QColor &color, QWidget *parent)
{
    auto *chip = new AppBadge(text, withAlpha(color, 0.1), withAlpha(color, 0.3), color, parent);
    chip->setMetrics(AppBadge::Metrics::roomyAdvance);
    chip->setTextStyle(AppType::body, QFont::Bold);
    chip->setPadding(12, 0);
    chip->setSpacing(7);
    chip->setIconSize(18);
    chip->setIcon(glyph);
    // Fill at 10% and outline at 30% of one colour, with text and glyph at full strength; fixing
    // the size to the hint's width and 38 pixels high keeps the flow row from stretching or
    // squeezing a chip, so a longer count widens only its own chip.
    chip->setFixedSize(chip->sizeHint().width(), 38);
    return chip;
}

} // namespace

HoneycombIndividualResultOverlay::HoneycombIndividualResultOverlay(int roundNumber, int rounds, int correctCells,
                                                                   int closedCells, std::function<void()> onContinue,
                                                                   QWidget *parent)
    : HoneycombModalOverlay(resultCardWidth, parent)
    , m_texts(HoneycombIndividualResultTexts::of(roundNumber, rounds, correctCells, closedCells))
    , m_onContinue(std::move(onContinue))
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    card()->setBorder(danger, 1.2);

    auto *title = makeOverlayLabel(u"انتهى الوقت"_s, AppType::display, QFont::Black, card());
    auto *subtitle = makeOverlayLabel(u"لم يكتمل المسار في هذه الجولة"_s, AppType::label, QFont::Normal, card());
    setOverlayLabelColor(title, tokens.textPrimary);
    setOverlayLabelColor(subtitle, tokens.textSecondary);

    // Side by side, centred, wrapping onto further lines when the card is narrow.
    auto *chips = new AppFlowRow(8, Qt::AlignHCenter, card());
    chips->setItemsFillLineHeight(false);
    chips->addWidget(createStatChip(m_texts.correctChip, AppIcon::checkThin, success, chips));
    chips->addWidget(createStatChip(m_texts.closedChip, AppIcon::block, tokens.textSecondary, chips));
    chips->addWidget(createStatChip(m_texts.roundChip, AppIcon::flagFilled, tokens.primary, chips));

    // The icon follows texts.isFinal: a double check when the button ends the challenge, a short
    // arrow when another round follows.
    auto *button = new HoneycombFilledButton(m_texts.continueLabel,
                                             m_texts.isFinal ? AppIcon::doubleCheck : AppIcon::arrowLeftShort, card());

    auto *layout = new QVBoxLayout(card());
    layout->setSpacing(12);
    layout->addWidget(new TimerOffMark(card()), 0, Qt::AlignHCenter);
    layout->addSpacing(2);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(6);
    layout->addWidget(chips);
    layout->addSpacing(10);
    layout->addWidget(button);

    // Guarded because onContinue may be empty; the owner may delete the overlay from inside it,
    // and the lambda touches nothing after the call.
    connect(button, &QPushButton::clicked, this, [this] {
        if (m_onContinue)
            m_onContinue();
    });
}

HoneycombIndividualResultOverlay::~HoneycombIndividualResultOverlay() = default;
