#include "features/games/presentation/honeycomb/overlays/honeycomb_individual_result_overlay.h"

#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_label.h"
#include "shared/presentation/widgets/app_flow_row.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int resultCardWidth = 560;
const QColor danger(0xC6, 0x28, 0x28);
const QColor success(0x2F, 0x9E, 0x68);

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
        paintAppIcon(painter, QRectF(rect()).adjusted(20, 20, -20, -20), AppIcon::timerOff, danger);
    }
};

// A pill tinted with its colour: a glyph and a text in that colour.
class StatChip : public QWidget
{
public:
    static constexpr int sidePadding = 12;
    static constexpr int glyphSize = 18;
    static constexpr int glyphGap = 7;

    StatChip(const QString &text, AppIcon glyph, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_glyph(glyph)
        , m_color(color)
    {
        QFont bold = font();
        bold.setPixelSize(AppType::body);
        bold.setWeight(QFont::Bold);
        setFont(bold);
        setAccessibleName(text);
        setFixedSize(sizeHint());
    }

    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))) + 1;
        return QSize(sidePadding + glyphSize + glyphGap + textWidth + sidePadding, 38);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setLayoutDirection(layoutDirection());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withAlpha(m_color, 0.3), 1));
        painter.setBrush(withAlpha(m_color, 0.1));
        const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        // The glyph leads in reading order.
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const QRectF glyph(rightToLeft ? width() - sidePadding - glyphSize : sidePadding, (height() - glyphSize) / 2.0,
                           glyphSize, glyphSize);
        paintAppIcon(painter, glyph, m_glyph, m_color);
        painter.setPen(m_color);
        const qreal textWidth = width() - 2 * sidePadding - glyphSize - glyphGap;
        const QRectF text(rightToLeft ? sidePadding : sidePadding + glyphSize + glyphGap, 0, textWidth, height());
        painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
    AppIcon m_glyph;
    QColor m_color;
};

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
    chips->addWidget(new StatChip(m_texts.correctChip, AppIcon::checkThin, success, chips));
    chips->addWidget(new StatChip(m_texts.closedChip, AppIcon::block, tokens.textSecondary, chips));
    chips->addWidget(new StatChip(m_texts.roundChip, AppIcon::flagFilled, tokens.primary, chips));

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

    connect(button, &QPushButton::clicked, this, [this] {
        if (m_onContinue)
            m_onContinue();
    });
}

HoneycombIndividualResultOverlay::~HoneycombIndividualResultOverlay() = default;
