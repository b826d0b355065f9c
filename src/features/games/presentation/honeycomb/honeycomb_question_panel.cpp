/*
 * The teacher's side panel for an open question: a card with badge pills and the question text,
 * toggles that fade the options and the answer in and out, a clock row with start/pause and reset,
 * judge buttons, and replace and skip buttons. The screen pushes state through setInputs and
 * callbacks through setActions. refresh maps both onto the widgets, rebuilding badge pills and
 * option rows only when their content changed, and applyColors tints the clock from the urgency
 * state and the rest from the palette. Press handlers change nothing themselves: each runs the
 * matching action, and the panel's look changes when new inputs arrive.
 */
#include "features/games/presentation/honeycomb/honeycomb_question_panel.h"

#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_flow_row.h"
#include "shared/presentation/widgets/app_glyph_view.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <QVariantAnimation>
#include <cmath>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using HoneycombQuestionDisplay::Badge;

// These colours are fixed and do not follow the palette; urgentColor matches the red that
// HoneycombGameTexts::timerColor returns.
const QColor successColor(0x2F, 0x9E, 0x68);
const QColor urgentColor(0xC6, 0x28, 0x28);
const QColor correctColor(0x16, 0xA3, 0x4A);
const QColor wrongColor(0xE6, 0x2B, 0x2B);

} // namespace

namespace {

// Pill height; the badge row's minimum height uses it too, and half of it rounds the pill ends
// fully.
constexpr int badgePillHeight = 26;

// One badge as a small pill; its text is elided when the row is narrower than the pill.
AppBadge *createBadgePill(const Badge &badge, QWidget *parent)
{
    // Accent badges use the primary tokens; neutral ones use the alternate surface, the border and
    // secondary text.
    auto *pill = badge.accent ? new AppBadge(badge.text, &AppThemeTokens::primarySubtle, &AppThemeTokens::primarySoft,
                                             &AppThemeTokens::primary, parent)
                              : new AppBadge(badge.text, &AppThemeTokens::surfaceAlt, &AppThemeTokens::border,
                                             &AppThemeTokens::textSecondary, parent);
    pill->setMetrics(AppBadge::Metrics::advance);
    pill->setPadding(10, 0);
    pill->setExtraTextWidth(1);
    pill->setFixedHeight(badgePillHeight);
    pill->setRadius(badgePillHeight / 2.0);
    pill->setElidesWhenSqueezed(true);
    return pill;
}

} // namespace

namespace {

// An option's marker in a soft circle of the primary colour.
class MarkerLabel : public QLabel
{
public:
    MarkerLabel(const QString &marker, QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setText(marker);
        setAlignment(Qt::AlignCenter);
        // A fixed 28 px square, so the ellipse drawn in paintEvent is a circle.
        setFixedSize(28, 28);
        setFont(pixelFont(font(), AppType::body, QFont::Black));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppThemeTokens::fromPalette(palette()).primarySoft);
        painter.drawEllipse(QRectF(rect()));
        // The circle's painter is ended before QLabel paints, because the label's own paint opens
        // a second painter on the same widget.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

// A compact tonal button with an icon alone: the clock's start, pause and reset.
class HoneycombQuestionPanel::TonalIconButton : public QAbstractButton
{
public:
    explicit TonalIconButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    void setGlyph(AppIcon icon)
    {
        if (icon == m_icon)
            return;
        m_icon = icon;
        update();
    }

    AppIcon glyph() const { return m_icon; }

    void setColor(const QColor &color)
    {
        if (color == m_color)
            return;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Tint alpha is 0.06 when disabled, 0.26 when pressed, 0.2 under the mouse and 0.14
        // otherwise. A disabled icon is drawn at 38% alpha.
        const qreal tint = !isEnabled() ? 0.06 : isDown() ? 0.26 : underMouse() ? 0.2 : 0.14;
        const QColor ink = isEnabled() ? m_color : withAlpha(m_color, 0.38);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(m_color, tint));
        painter.drawRoundedRect(QRectF(rect()), AppRadiusOffScale::inset, AppRadiusOffScale::inset);
        // An 8 px inset leaves a 20 px icon in the 36 px button.
        paintAppIcon(painter, QRectF(rect()).adjusted(8, 8, -8, -8), m_icon, ink);
        if (hasFocus()) {
            painter.setPen(QPen(withAlpha(m_color, 0.6), 1.5));
            painter.setBrush(Qt::NoBrush);
            // The focus ring sits 1 px in, with its radius reduced by 1, so it follows the fill's
            // curve.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), AppRadiusOffScale::inset - 1,
                                    AppRadiusOffScale::inset - 1);
        }
    }

    void enterEvent(QEnterEvent *event) override
    {
        // The hover tint depends on underMouse, which does not repaint by itself; entering and
        // leaving ask for it.
        update();
        QAbstractButton::enterEvent(event);
    }

    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    AppIcon m_icon = AppIcon::playFilled;
    QColor m_color;
};

// Fades a box in or out; at rest the effect is off, so the box paints as any other widget.
class HoneycombQuestionPanel::Fade : public QObject
{
public:
    // The fade is parented to its target, and so are the effect and the animation, so all three go
    // with the box.
    Fade(QWidget *target, const QString &name)
        : QObject(target)
        , m_target(target)
        , m_effect(new QGraphicsOpacityEffect(target))
        , m_animation(new QVariantAnimation(target))
    {
        m_effect->setEnabled(false);
        target->setGraphicsEffect(m_effect);
        // Covered until the screen says otherwise.
        target->setVisible(false);
        m_animation->setObjectName(name);
        m_animation->setDuration(HoneycombQuestionPanel::fadeMilliseconds);
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { m_effect->setOpacity(value.toReal()); });
        // When a fade ends, settle turns the effect off and applies the final visibility.
        connect(m_animation, &QVariantAnimation::finished, this, [this] { settle(); });
    }

    void setShown(bool shown, bool animate)
    {
        // No change and nothing to cut short returns at once. A non-animated call with the same
        // state during a running fade goes on to stop it and settle at once.
        if (shown == m_shown && (animate || m_animation->state() != QAbstractAnimation::Running))
            return;
        m_shown = shown;
        m_animation->stop();
        // A non-animated change, or hiding a box that is already hidden, settles without a fade.
        if (!animate || (!shown && m_target->isHidden())) {
            settle();
            return;
        }
        // A reversal mid-fade starts from the current opacity. Example: hiding at 0.4 during a
        // fade-in animates from 0.4 to 0. Otherwise a show starts at 0 and a hide at 1.
        const qreal from = m_effect->isEnabled() ? m_effect->opacity() : (shown ? 0.0 : 1.0);
        m_effect->setOpacity(from);
        m_effect->setEnabled(true);
        // The box is made visible even when fading out, so the fade can be seen; settle hides it
        // at the end.
        m_target->show();
        m_animation->setStartValue(from);
        m_animation->setEndValue(shown ? 1.0 : 0.0);
        m_animation->start();
    }

private:
    void settle()
    {
        m_effect->setOpacity(1.0);
        m_effect->setEnabled(false);
        // The effect is left disabled at full opacity, and visibility follows the last requested
        // state.
        m_target->setVisible(m_shown);
    }

    QWidget *m_target;
    QGraphicsOpacityEffect *m_effect;
    QVariantAnimation *m_animation;
    // The requested state, which can differ from the box's visibility while a fade runs.
    bool m_shown = false;
};

namespace {

QLabel *panelLabel(QWidget *parent, int pixelSize, QFont::Weight weight)
{
    // The label gets no colour here; applyColors or the constructor sets it through setLabelColor.
    QLabel *label = createPlainLabel(pixelFont(parent->font(), pixelSize, weight), QColor(), parent);
    label->setWordWrap(true);
    // Qt wraps by advances, and the last glyph of a right-to-left line may reach past them (a lam-alef, a final
    // stop): room at the lines' end, the left, keeps its ink from being cut off.
    label->setContentsMargins(int(std::ceil(pixelSize * 0.3)), 0, 0, 0);
    return label;
}

void expandHorizontally(QWidget *widget)
{
    // Only the horizontal policy changes; the vertical one is kept.
    widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
}

void call(const std::function<void()> &action)
{
    // The screen may replace the actions while this one runs.
    const std::function<void()> copy = action;
    // An unset action does nothing, so a button without a handler stays inert.
    if (copy)
        copy();
}

} // namespace

HoneycombQuestionPanel::HoneycombQuestionPanel(HoneycombQuestionPanelActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_card(new AppSurface(AppRadiusOffScale::roundCard, Qt::white, std::nullopt, 1.0, this))
    , m_badgeRow(new AppFlowRow(6, Qt::AlignLeading, m_card))
    , m_questionText(panelLabel(m_card, AppTypeOffScale::pageTitle, QFont::Black))
    , m_optionsToggle(new AppSecondaryButton(u"إظهار الخيارات"_s, AppIcon::list, this))
    , m_answerToggle(new AppSecondaryButton(u"إظهار الإجابة"_s, AppIcon::eyeOpen, this))
    , m_optionsBox(new QWidget(this))
    , m_optionsLayout(new QVBoxLayout(m_optionsBox))
    , m_answerBox(new AppSurface(AppRadius::tile, Qt::white, std::nullopt, 1.0, this))
    , m_answerText(panelLabel(m_answerBox, AppTypeOffScale::subtitle, QFont::Black))
    , m_clockRow(new AppSurface(AppRadius::tile, Qt::white, std::nullopt, 1.0, this))
    , m_clockCaption(panelLabel(m_clockRow, AppType::note, QFont::ExtraBold))
    , m_timeText(panelLabel(m_clockRow, AppTypeOffScale::pageTitle, QFont::Black))
    , m_startPause(new TonalIconButton(m_clockRow))
    , m_reset(new TonalIconButton(m_clockRow))
    , m_correct(new AppPrimaryButton(u"إجابة صحيحة"_s, AppIcon::check, this))
    , m_wrong(new AppPrimaryButton(u"إجابة خاطئة"_s, AppIcon::error, this))
    , m_replace(new AppSecondaryButton(u"تبديل السؤال"_s, AppIcon::refresh, this))
    , m_skip(new AppSecondaryButton(u"تجاوز وإغلاق الخلية"_s, AppIcon::doubleArrowLeft, this))
{
    setLayoutDirection(Qt::RightToLeft);

    // Small pills laid from the reading start, wrapping onto further lines.
    m_badgeRow->setFont(pixelFont(m_badgeRow->font(), AppType::caption, QFont::ExtraBold));
    // The row is never shorter than one pill, and never narrower than 60 px.
    m_badgeRow->setMinimumSize(60, badgePillHeight);

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(16, 14, 16, 16);
    cardLayout->setSpacing(12);
    auto *cardHead = new QHBoxLayout;
    cardHead->setSpacing(10);
    auto *quizTile = new AppIconTile(AppIcon::quizBox, 42, &AppThemeTokens::primarySoft, &AppThemeTokens::primary,
                                     m_card);
    quizTile->setIconInset(9);
    // The quiz tile stays at the top when the badges wrap onto further lines.
    cardHead->addWidget(quizTile, 0, Qt::AlignTop);
    cardHead->addWidget(m_badgeRow, 1, Qt::AlignVCenter);
    cardLayout->addLayout(cardHead);
    cardLayout->addWidget(m_questionText);

    auto *toggles = new QHBoxLayout;
    toggles->setSpacing(8);
    // Both toggles stretch equally and share the row's width.
    for (AppSecondaryButton *toggle : {m_optionsToggle, m_answerToggle}) {
        expandHorizontally(toggle);
        toggles->addWidget(toggle, 1);
    }

    m_optionsLayout->setContentsMargins(6, 2, 6, 2);
    m_optionsLayout->setSpacing(8);

    auto *answerLayout = new QHBoxLayout(m_answerBox);
    answerLayout->setContentsMargins(14, 12, 14, 12);
    answerLayout->setSpacing(10);
    auto *answerIcon = new AppGlyphView(AppIcon::circleCheck, successColor, 22, m_answerBox);
    answerLayout->addWidget(answerIcon, 0, Qt::AlignTop);
    answerLayout->addWidget(m_answerText, 1);
    // The answer box and its text take successColor, with a 10% fill and a 35% border.
    m_answerBox->setColors(withAlpha(successColor, 0.1), withAlpha(successColor, 0.35));
    setLabelColor(m_answerText, successColor);

    auto *clockLayout = new QHBoxLayout(m_clockRow);
    clockLayout->setContentsMargins(12, 8, 12, 8);
    clockLayout->setSpacing(8);
    m_clockIcon = new AppGlyphView(AppIcon::stopwatch, std::nullopt, 20, m_clockRow);
    clockLayout->addWidget(m_clockIcon);
    clockLayout->addWidget(m_clockCaption, 1);
    m_timeText->setWordWrap(false);
    // The time is kept on one line and left to right, so mm:ss keeps its order in the
    // right-to-left panel.
    m_timeText->setLayoutDirection(Qt::LeftToRight);
    clockLayout->addWidget(m_timeText);
    clockLayout->addWidget(m_startPause);
    clockLayout->addWidget(m_reset);
    m_reset->setToolTip(u"إعادة الوقت"_s);
    // The reset glyph never changes; the start/pause glyph is set in refresh from timerRunning.
    m_reset->setGlyph(AppIcon::replay);

    auto *judges = new QHBoxLayout;
    judges->setSpacing(8);
    m_correct->setColor(correctColor);
    m_wrong->setColor(wrongColor);
    // First in a right-to-left row: "correct" sits on the right.
    for (AppPrimaryButton *judge : {m_correct, m_wrong}) {
        expandHorizontally(judge);
        judges->addWidget(judge, 1);
    }
    expandHorizontally(m_replace);
    expandHorizontally(m_skip);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_card);
    layout->addLayout(toggles);
    layout->addWidget(m_optionsBox);
    layout->addWidget(m_answerBox);
    layout->addWidget(m_clockRow);
    layout->addLayout(judges);
    layout->addWidget(m_replace);
    layout->addWidget(m_skip);
    // The final stretch keeps the controls packed at the top when the panel is taller than they
    // need.
    layout->addStretch(1);

    // The fades are created once the boxes are in the layout; each hides its box immediately.
    m_optionsFade = new Fade(m_optionsBox, u"optionsFade"_s);
    m_answerFade = new Fade(m_answerBox, u"answerFade"_s);
    applyColors();
    // The first refresh never animates.
    refresh(false);

    connect(m_optionsToggle, &QAbstractButton::clicked, this, &HoneycombQuestionPanel::pressToggleOptions);
    connect(m_answerToggle, &QAbstractButton::clicked, this, &HoneycombQuestionPanel::pressToggleAnswer);
    connect(m_startPause, &QAbstractButton::clicked, this, &HoneycombQuestionPanel::pressStartPause);
    connect(m_reset, &QAbstractButton::clicked, this, &HoneycombQuestionPanel::pressReset);
    connect(m_correct, &QAbstractButton::clicked, this, &HoneycombQuestionPanel::pressCorrect);
    connect(m_wrong, &QAbstractButton::clicked, this, &HoneycombQuestionPanel::pressWrong);
    connect(m_replace, &QAbstractButton::clicked, this, &HoneycombQuestionPanel::pressReplace);
    connect(m_skip, &QAbstractButton::clicked, this, &HoneycombQuestionPanel::pressSkip);
}

HoneycombQuestionPanel::~HoneycombQuestionPanel() = default;

void HoneycombQuestionPanel::setInputs(HoneycombQuestionPanelInputs inputs)
{
    // m_hasInputs lets the first call through even when it equals the default-constructed inputs.
    if (m_hasInputs && inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    // The first values are shown as they are; later ones fade the options and the answer in and out.
    refresh(m_hasInputs);
    m_hasInputs = true;
}

void HoneycombQuestionPanel::setActions(HoneycombQuestionPanelActions actions)
{
    m_actions = std::move(actions);
    // Which actions exist decides whether replace and skip are visible, so a refresh follows,
    // without animation.
    refresh(false);
}

QWidget *HoneycombQuestionPanel::answerBox() const
{
    return m_answerBox;
}

QWidget *HoneycombQuestionPanel::clockRow() const
{
    return m_clockRow;
}

QColor HoneycombQuestionPanel::clockTint() const
{
    // The clock is tinted with the fixed urgent red in its last running seconds, and with the
    // palette's primary otherwise.
    return isUrgent() ? urgentColor : AppThemeTokens::fromPalette(palette()).primary;
}

QAbstractButton *HoneycombQuestionPanel::startPauseButton() const
{
    return m_startPause;
}

QAbstractButton *HoneycombQuestionPanel::resetButton() const
{
    return m_reset;
}

bool HoneycombQuestionPanel::isUrgent() const
{
    return HoneycombQuestionDisplay::isUrgent(m_inputs.remainingSeconds, m_inputs.timerRunning);
}

void HoneycombQuestionPanel::changeEvent(QEvent *event)
{
    // A palette change needs only recolouring; no texts depend on the palette.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void HoneycombQuestionPanel::refresh(bool animate)
{
    using namespace HoneycombQuestionDisplay;
    const HoneycombQuestionPanelInputs &in = m_inputs;
    const Question &question = in.question.question;

    // exchange stores the new badges and keeps the old ones for comparison. Pills are recreated
    // only when the list differs, so clock ticks leave them alone; the first call always builds,
    // since the list is never empty.
    const QList<Badge> previousBadges = std::exchange(m_badges, panelBadges(question, in.cellLabel, in.requiredLetter));
    if (m_badges != previousBadges) {
        m_badgeRow->clear();
        QStringList texts;
        for (const Badge &badge : std::as_const(m_badges)) {
            m_badgeRow->addWidget(createBadgePill(badge, m_badgeRow));
            texts.append(badge.text);
        }
        m_badgeRow->setAccessibleName(texts.join(u" • "_s));
    }
    setReadingText(m_questionText, question.text);

    const QStringList options = panelOptions(question);
    // The emptiness test builds the rows when none exist yet, even if m_options already equals the
    // new list.
    if (options != m_options || m_optionsLayout->isEmpty()) {
        m_options = options;
        rebuildOptionRows();
    }
    // With no options to uncover, the options toggle is hidden.
    m_optionsToggle->setVisible(!m_options.isEmpty());
    m_optionsToggle->setText(in.showOptions ? u"إخفاء الخيارات"_s : u"إظهار الخيارات"_s);
    m_answerToggle->setText(in.showAnswer ? u"إخفاء الإجابة"_s : u"إظهار الإجابة"_s);
    m_optionsToggle->setAppIcon(in.showOptions ? AppIcon::eyeOff : AppIcon::list);
    m_answerToggle->setAppIcon(in.showAnswer ? AppIcon::eyeOff : AppIcon::eyeOpen);
    setReadingText(m_answerText, in.question.answer);
    // The options box shows only when asked for and when there are options to show.
    m_optionsFade->setShown(in.showOptions && !m_options.isEmpty(), animate);
    m_answerFade->setShown(in.showAnswer, animate);

    m_timeText->setText(formattedTime(in.remainingSeconds));
    // Without timer controls the clock runs automatically, and the caption says so.
    if (in.showTimerControls)
        m_clockCaption->setText(in.timerRunning ? u"وقت الإجابة يعمل"_s : u"وقت الإجابة"_s);
    else
        m_clockCaption->setText(u"وقت الجولة يعمل تلقائيًا"_s);
    m_startPause->setGlyph(in.timerRunning ? AppIcon::pause : AppIcon::playFilled);
    m_startPause->setToolTip(in.timerRunning ? u"إيقاف الوقت"_s : u"بدء الوقت"_s);
    // Start/pause and reset always share visibility and enabled state.
    for (QAbstractButton *control : {m_startPause, m_reset}) {
        control->setVisible(in.showTimerControls);
        control->setEnabled(in.timerControlsEnabled);
    }

    m_correct->setEnabled(in.judgeEnabled);
    m_wrong->setEnabled(in.judgeEnabled);
    // Replace and skip appear only when the inputs ask for them and the matching action is set.
    m_replace->setVisible(in.showReplaceButton && bool(m_actions.onReplaceQuestion));
    m_skip->setVisible(in.showSkipButton && bool(m_actions.onSkip));
    // Skip closes the cell, so it is enabled together with the judge buttons.
    m_skip->setEnabled(in.judgeEnabled);
    // Urgency can change with every tick, so the clock colours are refreshed each time.
    applyColors();
}

void HoneycombQuestionPanel::rebuildOptionRows()
{
    // takeAt returns null on an empty layout, which ends the loop. Deleting each row also deletes
    // its marker and text.
    while (QLayoutItem *item = m_optionsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        auto *row = new QWidget(m_optionsBox);
        // applyColors finds the option rows by this name.
        row->setObjectName(u"optionRow"_s);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        // Markers follow the option's position: 0 gives the first letter, and the seventh option
        // shows "7".
        rowLayout->addWidget(new MarkerLabel(HoneycombQuestionDisplay::optionMarker(int(i)), row), 0, Qt::AlignTop);
        QLabel *text = panelLabel(row, AppType::label, QFont::Bold);
        // "+2" has no letter to read from: it stays beside its marker instead of at the far side.
        setReadingText(text, m_options.at(i));
        rowLayout->addWidget(text, 1);
        m_optionsLayout->addWidget(row);
    }
}

void HoneycombQuestionPanel::applyColors()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor clockInk = clockTint();
    m_card->setColors(Qt::white, tokens.primarySoft, 1.2);
    m_clockRow->setColors(withAlpha(clockInk, 0.08), withAlpha(clockInk, 0.22));
    if (m_clockIcon)
        m_clockIcon->setColor(clockInk);
    m_startPause->setColor(clockInk);
    m_reset->setColor(clockInk);
    setLabelColor(m_timeText, clockInk);
    setLabelColor(m_clockCaption, tokens.textPrimary);
    setLabelColor(m_questionText, tokens.textPrimary);
    // Inside each option row the markers take the primary colour and the option texts take primary
    // text.
    for (QWidget *row : m_optionsBox->findChildren<QWidget *>(u"optionRow"_s)) {
        const QList<QLabel *> labels = row->findChildren<QLabel *>();
        for (QLabel *label : labels)
            setLabelColor(label, dynamic_cast<MarkerLabel *>(label) ? tokens.primary : tokens.textPrimary);
    }
}

void HoneycombQuestionPanel::pressToggleOptions()
{
    call(m_actions.onToggleOptions);
}

void HoneycombQuestionPanel::pressToggleAnswer()
{
    call(m_actions.onToggleAnswer);
}

void HoneycombQuestionPanel::pressStartPause()
{
    // The choice follows the last inputs' timerRunning, which is also what decides the glyph shown
    // on the button.
    call(m_inputs.timerRunning ? m_actions.onPauseTimer : m_actions.onStartTimer);
}

void HoneycombQuestionPanel::pressReset()
{
    call(m_actions.onResetTimer);
}

void HoneycombQuestionPanel::pressCorrect()
{
    call(m_actions.onCorrect);
}

void HoneycombQuestionPanel::pressWrong()
{
    call(m_actions.onWrong);
}

void HoneycombQuestionPanel::pressReplace()
{
    call(m_actions.onReplaceQuestion);
}

void HoneycombQuestionPanel::pressSkip()
{
    call(m_actions.onSkip);
}
