/*
 * Builds the game screen's header: a round badge, a hexagon timer badge, a flow row of pill chips
 * and an expand toggle, all laid out right to left. setInputs stores a HoneycombGameHudInputs
 * value and, when it differs from the last one, refresh pushes texts, glyphs, inks, checked states
 * and visibility into every child. arrange runs at construction and on each resize, and rebuilds
 * the layout only when the width crosses oneRowMinimumWidth. That moves the chip row either into
 * the top row or onto a second line below it. Presses on the projector chip, the audience chip and
 * the expand toggle are re-emitted as the header's own signals.
 */
#include "features/games/presentation/honeycomb/honeycomb_game_hud.h"

#include "features/games/presentation/honeycomb/honeycomb_flat_hexagon.h"
#include "features/games/presentation/honeycomb/honeycomb_game_texts.h"
#include "features/games/presentation/honeycomb/honeycomb_question_display.h"
#include "features/games/presentation/honeycomb/honeycomb_team_colors.h"
#include "shared/presentation/widgets/app_flow_row.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Horizontal and vertical spacing between chips, handed to the flow row.
constexpr int hudChipGap = 8;
// Matches the 32 px height that HoneycombHudChip::sizeHint returns, so the chip row is never
// shorter than one chip.
constexpr int hudChipHeight = 32;

} // namespace

// The spinner is a child of the chip and lives as long as it does. Every chip starts
// non-interactive, so an information chip takes no presses or focus unless setInteractive(true) is
// called later.
HoneycombHudChip::HoneycombHudChip(AppIcon glyph, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_spin(new AppSpinnerTurn(this))
{
    setFont(pixelFont(font(), AppType::caption, QFont::ExtraBold));
    setInteractive(false);
}

void HoneycombHudChip::setGlyph(AppIcon glyph)
{
    // refresh sets every glyph again on each input change, so this early return spares a repaint
    // when nothing changed.
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void HoneycombHudChip::setInk(std::optional<QColor> ink)
{
    // Comparing the optionals: an unset ink equals only an unset ink, and a colour equals only the
    // same colour.
    if (ink == m_ink)
        return;
    m_ink = ink;
    update();
}

QColor HoneycombHudChip::ink() const
{
    // The fallback is read from the palette on every call, so a chip without its own ink follows a
    // theme change without being told.
    return m_ink.value_or(AppThemeTokens::fromPalette(palette()).primary);
}

void HoneycombHudChip::setInteractive(bool interactive)
{
    // Besides the flag that paintEvent reads, a non-interactive chip lets mouse events pass
    // through to what lies beneath, takes no keyboard focus and shows the plain arrow.
    m_interactive = interactive;
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HoneycombHudChip::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    // The spinner runs only while busy; paintEvent draws its arc in place of the glyph.
    m_busy = busy;
    m_spin->setRunning(busy);
    update();
}

QSize HoneycombHudChip::sizeHint() const
{
    // Width is the text's advance plus 8 px on each side, an 18 px glyph and a 6 px gap, plus 2
    // px. That leaves paintEvent's text box 2 px wider than the text, so it is not elided.
    // Example: a 100 px text gives 142 × 32.
    return QSize(fontMetrics().horizontalAdvance(text()) + 16 + 18 + 6 + 2, 32);
}

QSize HoneycombHudChip::minimumSizeHint() const
{
    // A layout never offers the chip less than its full text width.
    return sizeHint();
}

void HoneycombHudChip::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // A disabled chip greys to textSecondary, except while busy. refresh disables the projector
    // chip during opening, and it keeps its ink there.
    const QColor color = isEnabled() || m_busy ? ink() : tokens.textSecondary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px pen on pixel centres, so the outline is not clipped at
    // the widget edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool selected = isCheckable() && isChecked();
    // Fill alpha is 0.16 when checked, 0.12 when an interactive chip is pressed or hovered, and
    // 0.07 otherwise. The border is 0.6 alpha when checked and 0.28 otherwise.
    const qreal fill = selected ? 0.16 : m_interactive && (isDown() || underMouse()) ? 0.12 : 0.07;
    painter.setPen(QPen(withAlpha(color, selected ? 0.6 : 0.28), 1));
    painter.setBrush(withAlpha(color, fill));
    // A radius of half the height makes both ends fully round.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    // Glyph first in reading order: at the right edge of a right-to-left chip.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // An 18 px square glyph box, 8 px from the leading edge and centred vertically. In a 142 px
    // right-to-left chip it starts at x = 116; in a left-to-right chip, at x = 8.
    const QRectF glyphBox(rightToLeft ? width() - 8 - 18 : 8, (height() - 18) / 2.0, 18, 18);
    if (m_busy) {
        // The spinner arc sits 2 px inside the glyph box, so it reads about the size of a glyph.
        paintSpinnerArc(painter, glyphBox.adjusted(2, 2, -2, -2), color, 2.2, m_spin->angle());
    } else {
        paintAppIcon(painter, glyphBox, m_glyph, color);
    }
    painter.setPen(color);
    painter.setFont(font());
    // The text box leaves 8 + 18 + 6 = 32 px on the glyph side and 8 px on the other. The text is
    // centred there and elided to the box width.
    const QRect textBox = rightToLeft ? rect().adjusted(8, 0, -(8 + 18 + 6), 0) : rect().adjusted(8 + 18 + 6, 0, -8, 0);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

// The clock in a wide hexagon: the time over its caption.
class HoneycombGameHud::TimerBadge : public QWidget
{
public:
    // A fixed size keeps the header's height and the cached outline's size constant however the
    // time and caption change.
    explicit TimerBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(116, 76);
    }

    void set(QString time, QString caption, QColor color)
    {
        if (time == m_time && caption == m_caption && color == m_color)
            return;
        // Only a colour change discards the cached hexagon; the next paint redraws it in the new
        // colour.
        if (color != m_color)
            m_outline = QPixmap();
        m_time = std::move(time);
        m_caption = std::move(caption);
        m_color = std::move(color);
        // Screen readers hear the caption before the time.
        setAccessibleName(m_caption + u" "_s + m_time);
        update();
    }

    const QString &time() const { return m_time; }
    const QString &caption() const { return m_caption; }
    const QColor &color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The hexagon changes only with its colour: kept as a picture between the clock's ticks.
        const qreal ratio = devicePixelRatioF();
        // The outline is rebuilt when it was never drawn, was dropped by a colour change, or the
        // device pixel ratio changed, for example on another screen. Size is not checked because
        // it is fixed.
        if (m_outline.isNull() || m_outline.devicePixelRatio() != ratio) {
            // The pixmap is allocated in device pixels and tagged with the ratio, so it is drawn
            // at widget size but stays sharp.
            m_outline = QPixmap(size() * ratio);
            m_outline.setDevicePixelRatio(ratio);
            m_outline.fill(Qt::transparent);
            QPainter outline(&m_outline);
            outline.setRenderHint(QPainter::Antialiasing);
            // The 1.5 px inset keeps the 2.2 px pen inside the widget.
            const QPainterPath hexagon = honeycombFlatHexagon(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
            outline.setBrush(withAlpha(m_color, 0.07));
            outline.setPen(QPen(withAlpha(m_color, 0.72), 2.2));
            outline.drawPath(hexagon);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPixmap(0, 0, m_outline);
        painter.setPen(m_color);
        painter.setFont(pixelFont(font(), AppType::heading, QFont::Black));
        // The time is drawn left to right so the minutes stay before the seconds inside a
        // right-to-left header.
        painter.setLayoutDirection(Qt::LeftToRight);
        // The time fills a 30 px band from y = 6; the caption takes the band from y = 36 to 54
        // below it.
        painter.drawText(QRect(0, 6, width(), 30), Qt::AlignCenter, m_time);
        painter.setFont(pixelFont(font(), AppTypeOffScale::badgeCount, QFont::Bold));
        painter.setLayoutDirection(Qt::RightToLeft);
        // The hexagon is widest at mid-height, where the caption sits.
        painter.drawText(QRect(5, 36, width() - 10, 18), Qt::AlignCenter | Qt::TextSingleLine,
                         QFontMetrics(painter.font()).elidedText(m_caption, Qt::ElideRight, width() - 10));
    }

private:
    QString m_time;
    QString m_caption;
    QColor m_color;
    // The cached hexagon picture, null until the first paint and after a colour change.
    QPixmap m_outline;
};

// A flag over the round label.
class HoneycombGameHud::RoundBadge : public QWidget
{
public:
    explicit RoundBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFont(pixelFont(font(), AppType::note, QFont::Black));
        // A height of 76 matches the timer badge beside it.
        setMinimumHeight(76);
    }

    void setLabel(const QString &label)
    {
        if (label == m_label)
            return;
        m_label = label;
        setAccessibleName(label);
        // The width hint depends on the label, so the layout must ask again.
        updateGeometry();
        update();
    }

    const QString &label() const { return m_label; }

    QSize sizeHint() const override
    {
        // The label's advance plus 24, but never under 84. Example: a 40 px label gives 84 and a
        // 100 px label gives 124; the height is always 76.
        return QSize(std::max(fontMetrics().horizontalAdvance(m_label) + 24, 84), 76);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(tokens.primarySoft, 1));
        painter.setBrush(tokens.primarySubtle);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::card, AppRadius::card);
        // A 22 px flag centred horizontally at y = 12, above the label band from y = 40 to 66.
        paintAppIcon(painter, QRectF((width() - 22) / 2.0, 12, 22, 22), AppIcon::flagFilled, tokens.primary);
        painter.setPen(tokens.textPrimary);
        painter.setFont(font());
        painter.drawText(QRect(6, 40, width() - 12, 26), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    }

private:
    QString m_label;
};

// The expand toggle: a glyph alone, its tooltip saying what a press does.
class HoneycombGameHud::IconButton : public QAbstractButton
{
public:
    explicit IconButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
    }

    void setGlyph(AppIcon glyph)
    {
        m_glyph = glyph;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(tokens.border, 1));
        // The fill is primarySoft while pressed, primarySubtle under the mouse, and surface
        // otherwise.
        painter.setBrush(isDown() ? tokens.primarySoft : underMouse() ? tokens.primarySubtle : tokens.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::control, AppRadius::control);
        // A 10 px inset leaves a 20 px glyph in the 40 px button.
        paintAppIcon(painter, QRectF(rect()).adjusted(10, 10, -10, -10), m_glyph, tokens.primary);
    }

private:
    // refresh replaces this with expand or collapse according to boardExpanded.
    AppIcon m_glyph = AppIcon::expand;
};

// The chips take m_chips as parent, so m_chips must be built before them. The header declares it
// ahead of the chips, which gives this initialisation order.
HoneycombGameHud::HoneycombGameHud(QWidget *parent)
    : QWidget(parent)
    , m_round(new RoundBadge(this))
    , m_timer(new TimerBadge(this))
    , m_chips(new AppFlowRow(hudChipGap, Qt::AlignTrailing | Qt::AlignVCenter, this))
    , m_expand(new IconButton(this))
    , m_projector(new HoneycombHudChip(AppIcon::cast, m_chips))
    , m_audience(new HoneycombHudChip(AppIcon::eyeOpen, m_chips))
    , m_board(new HoneycombHudChip(AppIcon::grid, m_chips))
    , m_golden(new HoneycombHudChip(AppIcon::sparkle, m_chips))
    , m_turn(new HoneycombHudChip(AppIcon::flagFilled, m_chips))
    , m_fastest(new HoneycombHudChip(AppIcon::bolt, m_chips))
    , m_mode(new HoneycombHudChip(AppIcon::group, m_chips))
    , m_layout(new QVBoxLayout(this))
    , m_topRow(new QHBoxLayout)
{
    setLayoutDirection(Qt::RightToLeft);
    // Each line pushed to the row's end, the block of lines centred in the height a one-row header gives it.
    QSizePolicy chipsPolicy = m_chips->sizePolicy();
    // Expanding lets the chip row take all the width left over in one-row mode.
    chipsPolicy.setHorizontalPolicy(QSizePolicy::Expanding);
    m_chips->setSizePolicy(chipsPolicy);
    m_chips->setMinimumSize(120, hudChipHeight);
    // This order is the order in the row, and shownChips walks the same list. chipTexts therefore
    // reads the chips in row order.
    for (HoneycombHudChip *chip : {m_projector, m_audience, m_board, m_golden, m_turn, m_fastest, m_mode})
        m_chips->addWidget(chip);
    // Only the projector and audience chips take presses. The audience chip is also checkable, so
    // its selected fill shows whether the question is on the projector.
    m_projector->setInteractive(true);
    m_audience->setInteractive(true);
    m_audience->setCheckable(true);
    // The golden chip's ink is fixed and does not follow the palette.
    m_golden->setInk(QColor(0xB7, 0x79, 0x1F));

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    m_topRow->setSpacing(12);
    m_layout->addLayout(m_topRow);
    // refresh runs before arrange, so the chips have their texts and sizes before the first
    // layout.
    refresh();
    arrange();

    // No further request is emitted while one is still opening. The chip is also disabled then by
    // refresh.
    connect(m_projector, &QAbstractButton::clicked, this, [this] {
        if (!m_inputs.openingProjector)
            Q_EMIT projectorRequested();
    });
    // The toggled state is emitted as the request. refresh sets the chip's checked state from
    // showQuestionOnProjector whenever the inputs change.
    connect(m_audience, &QAbstractButton::clicked, this,
            [this](bool checked) { Q_EMIT showQuestionOnProjectorRequested(checked); });
    connect(m_expand, &QAbstractButton::clicked, this, &HoneycombGameHud::expandToggled);
}

HoneycombGameHud::~HoneycombGameHud() = default;

void HoneycombGameHud::setInputs(HoneycombGameHudInputs inputs)
{
    // The defaulted equality compares every field, settings included; identical inputs skip
    // refresh entirely.
    if (inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    refresh();
}

QAbstractButton *HoneycombGameHud::expandToggle() const
{
    return m_expand;
}

QString HoneycombGameHud::timeText() const
{
    // The timer accessors read back what refresh last handed to the badge.
    return m_timer->time();
}

QString HoneycombGameHud::timerCaption() const
{
    return m_timer->caption();
}

QColor HoneycombGameHud::timerColor() const
{
    return m_timer->color();
}

QStringList HoneycombGameHud::chipTexts() const
{
    QStringList texts;
    for (const HoneycombHudChip *chip : shownChips())
        texts.append(chip->text());
    return texts;
}

QList<HoneycombHudChip *> HoneycombGameHud::shownChips() const
{
    QList<HoneycombHudChip *> shown;
    for (HoneycombHudChip *chip : {m_projector, m_audience, m_board, m_golden, m_turn, m_fastest, m_mode}) {
        // isHidden reflects only an explicit hide, so the result is right even before the header
        // itself is shown.
        if (!chip->isHidden())
            shown.append(chip);
    }
    return shown;
}

void HoneycombGameHud::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, then arrange checks whether the new width crosses the one-row
    // threshold.
    arrange();
}

void HoneycombGameHud::changeEvent(QEvent *event)
{
    // The timer colour is computed from the palette in refresh, so a theme change must rerun it.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

void HoneycombGameHud::refresh()
{
    using namespace HoneycombGameTexts;
    const HoneycombGameHudInputs &in = m_inputs;
    const HoneycombPlayMode mode = in.settings.playMode;
    // Every mode other than individual is a two-team mode.
    const bool twoTeams = mode != HoneycombPlayMode::individual;

    m_round->setLabel(in.roundLabel);
    // The time is formatted as mm:ss. The colour turns urgent red only while the clock runs with
    // ten seconds or less; otherwise it is the palette's primary.
    m_timer->set(HoneycombQuestionDisplay::formattedTime(in.remainingSeconds),
                 HoneycombGameTexts::timerCaption(mode, in.timerRunning),
                 HoneycombGameTexts::timerColor(in.remainingSeconds, in.timerRunning,
                                                AppThemeTokens::fromPalette(palette()).primary));

    // While the projector is opening, its chip shows the spinner and is disabled; the busy flag
    // keeps its ink from greying.
    m_projector->setText(in.openingProjector ? u"جارٍ فتح العرض..."_s : u"فتح شاشة العرض"_s);
    m_projector->setBusy(in.openingProjector);
    m_projector->setEnabled(!in.openingProjector);
    m_audience->setChecked(in.showQuestionOnProjector);
    m_audience->setText(in.showQuestionOnProjector ? u"السؤال ظاهر للجمهور"_s : u"السؤال مخفي عن الجمهور"_s);
    m_audience->setGlyph(in.showQuestionOnProjector ? AppIcon::eyeOpen : AppIcon::eyeOff);
    m_board->setText(boardChip(in.settings));

    // The golden chip appears only in team modes with at least one golden cell. Its text is
    // updated even while hidden.
    m_golden->setVisible(twoTeams && in.settings.goldenCellCount >= 1);
    m_golden->setText(QString::number(in.settings.goldenCellCount) + u" ذهبية"_s);

    // The turn chip appears only in turns mode with an active team. Its text and ink change only
    // then, so a hidden chip keeps its last values.
    const bool turnShown = mode == HoneycombPlayMode::turns && in.activeTeam;
    m_turn->setVisible(turnShown);
    if (turnShown) {
        m_turn->setText(u"الدور: "_s + teamShortName(*in.activeTeam));
        m_turn->setInk(HoneycombTeamColors::of(*in.activeTeam));
    }
    m_fastest->setVisible(mode == HoneycombPlayMode::fastest);
    m_fastest->setText(fastestChip(in.activeTeam, in.fastestStage));
    // The fastest chip takes the answering team's colour, or falls back to the theme's primary
    // when no team is active.
    m_fastest->setInk(in.activeTeam ? std::optional<QColor>(HoneycombTeamColors::of(*in.activeTeam)) : std::nullopt);
    m_mode->setText(honeycombPlayModeLabel(mode));
    m_mode->setGlyph(HoneycombGameTexts::modeIcon(mode));

    m_expand->setGlyph(in.boardExpanded ? AppIcon::collapse : AppIcon::expand);
    m_expand->setToolTip(in.boardExpanded ? u"إعادة لوحة الجولة"_s : u"توسيع اللوحة"_s);
    // Texts and visibility may have changed chip widths, so the flow row must rewrap.
    m_chips->relayout();
    update();
}

void HoneycombGameHud::arrange()
{
    // Example: a width of 760 gives one row and 759 gives two.
    const bool oneRow = width() >= oneRowMinimumWidth;
    // m_arranged forces the first build even though m_oneRow already starts true.
    if (m_arranged && oneRow == m_oneRow)
        return;
    m_arranged = true;
    m_oneRow = oneRow;
    // Deleting the taken items frees only the layout entries and the old stretch; the widgets they
    // held survive and are added again below.
    while (m_topRow->count() > 0)
        delete m_topRow->takeAt(0);
    // This takes the chip row off the second line in case the previous arrangement put it there.
    m_layout->removeWidget(m_chips);
    // First in a right-to-left row stands at the right.
    m_topRow->addWidget(m_round);
    m_topRow->addWidget(m_timer);
    if (oneRow) {
        m_topRow->addWidget(m_chips, 1);
    } else {
        // In two-row mode the stretch pushes the expand toggle to the far, left end.
        m_topRow->addStretch(1);
    }
    // The toggle stays at the top of the 76 px badges rather than centred beside them.
    m_topRow->addWidget(m_expand, 0, Qt::AlignTop);
    if (!oneRow)
        m_layout->addWidget(m_chips);
    m_chips->relayout();
}
