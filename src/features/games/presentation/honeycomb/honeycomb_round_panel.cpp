/*
 * The game screen's side panel for a honeycomb round: a header with the play mode and round, a
 * card naming the current team, two team pickers for the fastest mode, a transfer notice, the
 * question card, a hint and a back button. Each press goes through withGame to the controller,
 * which holds all game state. refresh() reads that state and decides which parts are visible and
 * what they say; the constructor calls it once, and the panel shows the controller's state only as
 * of the last call.
 */
#include "features/games/presentation/honeycomb/honeycomb_round_panel.h"

#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/honeycomb_game_controller.h"
#include "features/games/presentation/honeycomb/honeycomb_game_texts.h"
#include "features/games/presentation/honeycomb/honeycomb_question_panel.h"
#include "features/games/presentation/honeycomb/honeycomb_team_colors.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_glyph_view.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Accent for the golden-cell picker and the transfer notice: their tint, the bolt and the transfer
// title.
const QColor amber(0xB4, 0x6B, 0x00);

// Builds a label whose font is the parent's font at the given pixel size and weight; its colour is
// set later with setLabelColor.
QLabel *roundPanelLabel(QWidget *parent, int pixelSize, QFont::Weight weight)
{
    return createPlainLabel(pixelFont(parent->font(), pixelSize, weight), QColor(), parent);
}

// A rounded box tinted with one colour; its layout is its owner's.
AppSurface *createTintedPanelBox(QWidget *parent)
{
    // Starts with an empty tint, so tintPanelBox must be called before the box shows any colour.
    return new AppSurface(AppRadius::card, AppTint(), std::nullopt, 1.0, parent);
}

// The fill uses the given alpha (0.08 by default) and the border a stronger 0.3. For example, the
// transfer box passes amber with 0.1, giving a faint amber fill inside a more visible amber edge.
void tintPanelBox(AppSurface *box, const QColor &tint, qreal fill = 0.08)
{
    box->setColors(withAlpha(tint, fill), AppTint(withAlpha(tint, 0.3)));
}

} // namespace

// A card tinted with a team's colour: a dot, the title, ": " and the team's full name.
class HoneycombRoundPanel::TeamCard : public AppSurface
{
public:
    // m_color's default gray is already in place when the body runs, so until set() is called the
    // card is tinted gray.
    explicit TeamCard(QWidget *parent)
        : AppSurface(AppRadius::card, AppTint(), std::nullopt, 1.0, parent)
        , m_dot(new AppGlyphView(AppIcon::none, std::nullopt, 12, this))
        , m_text(roundPanelLabel(this, AppType::label, QFont::Black))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->setSpacing(10);
        layout->addWidget(m_dot);
        layout->addWidget(m_text, 1);
        setColors(withAlpha(m_color, 0.09), AppTint(withAlpha(m_color, 0.35)));
    }

    // The dot, text, fill and border all take the team's colour. For example, a title T and team
    // one give the text "T: " followed by team one's name.
    void set(HoneycombCellOwner team, const QString &title)
    {
        m_color = HoneycombTeamColors::of(team);
        m_dot->setColor(m_color);
        m_text->setText(title + u": "_s + honeycombTeamName(team));
        setLabelColor(m_text, m_color);
        setColors(withAlpha(m_color, 0.09), AppTint(withAlpha(m_color, 0.35)));
    }

    QString text() const { return m_text->text(); }

private:
    AppGlyphView *m_dot;
    QLabel *m_text;
    QColor m_color = Qt::gray;
};

// A bolt, a title, a hint and the two teams' buttons side by side.
class HoneycombRoundPanel::TeamPicker : public QWidget
{
public:
    // The red button calls pick with teamOne and the green button with teamTwo; pick is copied
    // into each click handler.
    TeamPicker(const QString &title, const QString &hint, std::function<void(HoneycombCellOwner)> pick,
               QWidget *parent)
        : QWidget(parent)
    {
        auto *box = createTintedPanelBox(this);
        tintPanelBox(box, amber, 0.07);
        auto *outer = new QVBoxLayout(this);
        // Zero outer margins let the tinted box fill the whole picker.
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(box);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(14, 12, 14, 14);
        layout->setSpacing(8);
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        auto *bolt = new AppGlyphView(AppIcon::bolt, std::nullopt, 20, box);
        bolt->setColor(amber);
        head->addWidget(bolt, 0, Qt::AlignTop);
        QLabel *titleLabel = roundPanelLabel(box, AppTypeOffScale::lead, QFont::Black);
        titleLabel->setText(title);
        head->addWidget(titleLabel, 1);
        QLabel *hintLabel = roundPanelLabel(box, AppType::note, QFont::Medium);
        hintLabel->setText(hint);
        // The hint colour is read from the palette once, here, and is not updated later.
        setLabelColor(hintLabel, AppThemeTokens::fromPalette(palette()).textSecondary);
        layout->addLayout(head);
        layout->addWidget(hintLabel);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        m_red = new HoneycombFilledButton(honeycombTeamName(HoneycombCellOwner::teamOne), AppIcon::none, box);
        m_red->setFillColor(HoneycombTeamColors::red);
        m_green = new HoneycombFilledButton(honeycombTeamName(HoneycombCellOwner::teamTwo), AppIcon::none, box);
        m_green->setFillColor(HoneycombTeamColors::green);
        // Both team buttons expand with equal stretch, so each takes half the row.
        for (HoneycombFilledButton *button : {m_red, m_green}) {
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            buttons->addWidget(button, 1);
        }
        layout->addLayout(buttons);
        connect(m_red, &QAbstractButton::clicked, this, [pick] { pick(HoneycombCellOwner::teamOne); });
        connect(m_green, &QAbstractButton::clicked, this, [pick] { pick(HoneycombCellOwner::teamTwo); });
    }

    HoneycombFilledButton *m_red;
    HoneycombFilledButton *m_green;
};

// Both pickers send their choice through withGame, so a press is dropped when the panel has no
// controller.
HoneycombRoundPanel::HoneycombRoundPanel(HoneycombGameController &game, QWidget *parent)
    : QWidget(parent)
    , m_game(&game)
    , m_modeLabel(roundPanelLabel(this, AppTypeOffScale::lead, QFont::Black))
    , m_roundLabel(roundPanelLabel(this, AppType::note, QFont::Bold))
    , m_teamCard(new TeamCard(this))
    , m_goldenPicker(new TeamPicker(
          u"من يحصل على الخلية الذهبية؟"_s, u"حدد الفريق المستفيد، ثم تنقلب الخلية وتظهر خيارات المكافأة."_s,
          [this](HoneycombCellOwner team) { withGame([team](auto &game) { game.selectFastestGoldenTeam(team); }); },
          this))
    , m_buzzPicker(new TeamPicker(
          u"من الأسرع؟"_s, u"اختر الفريق الذي كان الأسرع في الإجابة."_s,
          [this](HoneycombCellOwner team) { withGame([team](auto &game) { game.selectFastestTeam(team); }); }, this))
    , m_transfer(createTintedPanelBox(this))
    , m_transferTitle(roundPanelLabel(m_transfer, AppType::label, QFont::Black))
    , m_transferLine(roundPanelLabel(m_transfer, AppType::note, QFont::Medium))
    , m_question(nullptr)
    , m_hint(createTintedPanelBox(this))
    , m_hintText(roundPanelLabel(m_hint, AppType::body, QFont::Medium))
    , m_back(new AppSecondaryButton(u"العودة إلى إعدادات اللعبة"_s, AppIcon::settings, this))
    , m_modeMark(new AppGlyphView(AppIcon::none, std::nullopt, 22, this))
{
    // Every child layout follows this right-to-left direction.
    setLayoutDirection(Qt::RightToLeft);

    HoneycombQuestionPanelActions actions;
    actions.onToggleOptions = [this] { withGame([](auto &game) { game.toggleOptions(); }); };
    actions.onToggleAnswer = [this] { withGame([](auto &game) { game.toggleAnswer(); }); };
    actions.onStartTimer = [this] { withGame([](auto &game) { game.handleStartTimer(); }); };
    actions.onPauseTimer = [this] { withGame([](auto &game) { game.pauseTimer(); }); };
    actions.onResetTimer = [this] { withGame([](auto &game) { game.resetTimer(); }); };
    actions.onCorrect = [this] { withGame([](auto &game) { game.handleCorrect(); }); };
    // handleWrong's result is passed to detach with this panel as context, while most other
    // presses call the controller directly.
    actions.onWrong = [this] { withGame([this](auto &game) { detach(this, game.handleWrong()); }); };
    // Replace and skip get actions only if the controller allows them at construction; an empty
    // action leaves its button out of the question card, whatever later inputs say.
    if (game.showReplaceButton())
        actions.onReplaceQuestion = [this] {
            withGame([this](auto &game) { detach(this, game.handleReplaceQuestion()); });
        };
    if (game.showSkipButton())
        actions.onSkip = [this] { withGame([](auto &game) { game.handleIndividualSkip(); }); };
    // The question card is created only now, once its actions are ready; until here m_question is
    // null.
    m_question = new HoneycombQuestionPanel(std::move(actions), this);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(m_modeMark);
    header->addWidget(m_modeLabel, 1);
    // The round label stays on one line while the mode label takes the stretch.
    m_roundLabel->setWordWrap(false);
    m_roundLabel->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    header->addWidget(m_roundLabel);

    tintPanelBox(m_transfer, amber, 0.1);
    auto *transferLayout = new QVBoxLayout(m_transfer);
    transferLayout->setContentsMargins(14, 12, 14, 12);
    transferLayout->setSpacing(6);
    transferLayout->addWidget(m_transferTitle);
    transferLayout->addWidget(m_transferLine);
    setLabelColor(m_transferTitle, amber);

    auto *hintLayout = new QHBoxLayout(m_hint);
    hintLayout->setContentsMargins(14, 14, 14, 14);
    hintLayout->setSpacing(10);
    hintLayout->addWidget(new AppGlyphView(AppIcon::touch, std::nullopt, 20, m_hint), 0, Qt::AlignTop);
    hintLayout->addWidget(m_hintText, 1);

    m_back->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_modeLabel->setObjectName(u"panelModeLabel"_s);
    // The panel stacks its parts top to bottom in this order, and the stretch pushes the back
    // button to the bottom edge.
    auto *layout = new QVBoxLayout(this);
    // The header is set in from the panel's top, near where the board's header stands in its card.
    layout->setContentsMargins(0, headerInset, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(header);
    layout->addWidget(m_teamCard);
    layout->addWidget(m_goldenPicker);
    layout->addWidget(m_buzzPicker);
    layout->addWidget(m_transfer);
    layout->addWidget(m_question);
    layout->addWidget(m_hint);
    layout->addStretch(1);
    layout->addWidget(m_back);

    // Fills every part from the controller's state before the panel is first shown.
    refresh();
    connect(m_back, &QAbstractButton::clicked, this, &HoneycombRoundPanel::backRequested);
}

HoneycombRoundPanel::~HoneycombRoundPanel() = default;

// Runs the action only while m_game is non-null; otherwise the call does nothing.
void HoneycombRoundPanel::withGame(const std::function<void(HoneycombGameController &)> &action)
{
    if (m_game)
        action(*m_game);
}

// Returns at once without a controller, leaving every part as it was.
void HoneycombRoundPanel::refresh()
{
    if (!m_game)
        return;
    const HoneycombGameState &state = m_game->state();
    const HoneycombPlayMode mode = m_game->settings().playMode;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const bool fastest = mode == HoneycombPlayMode::fastest;
    const bool questionOpen = state.currentQuestion.has_value();
    const HoneycombFastestStage stage = state.fastestStage;

    m_modeMark->setAppIcon(HoneycombGameTexts::modeIcon(mode));
    m_modeLabel->setText(honeycombPlayModeLabel(mode));
    setLabelColor(m_modeLabel, tokens.textPrimary);
    m_roundLabel->setText(m_game->roundLabel());
    setLabelColor(m_roundLabel, tokens.textSecondary);

    std::optional<QString> teamTitle;
    // In turns mode the card shows whenever there is an active team. In fastest mode it needs an
    // open question too, and in the secondReady and secondAnswer stages its title says the right
    // to answer has passed. In every other case the card is hidden but keeps its last text.
    if (mode == HoneycombPlayMode::turns && state.activeTeam)
        teamTitle = u"الدور الحالي"_s;
    else if (fastest && state.activeTeam && questionOpen)
        teamTitle = stage == HoneycombFastestStage::secondReady || stage == HoneycombFastestStage::secondAnswer
            ? u"حق الإجابة انتقل إلى"_s
            : u"الفريق الأسرع"_s;
    if (teamTitle)
        m_teamCard->set(*state.activeTeam, *teamTitle);
    m_teamCard->setVisible(teamTitle.has_value());

    // The golden-cell picker appears only in fastest mode, in the goldenTeam stage, and only
    // before any question is open.
    m_goldenPicker->setVisible(fastest && stage == HoneycombFastestStage::goldenTeam && !questionOpen);

    // A question counts as shown only if a cell is also selected, and the buzz picker, transfer
    // notice and question card all depend on this.
    const bool questionShown = questionOpen && state.selectedCellIndex.has_value();
    m_buzzPicker->setVisible(questionShown && fastest && stage == HoneycombFastestStage::waitingForBuzz);
    const bool transferShown = questionShown && fastest && stage == HoneycombFastestStage::secondReady;
    m_transfer->setVisible(transferShown);
    // The transfer texts are updated only while the notice is visible, so while it is hidden they
    // keep their last values.
    if (transferShown) {
        m_transferTitle->setText(HoneycombGameTexts::transferTitle(state.activeTeam));
        m_transferLine->setText(HoneycombGameTexts::transferLine(state.fastestTeam));
        setLabelColor(m_transferLine, tokens.textPrimary);
    }

    m_question->setVisible(questionShown);
    if (questionShown) {
        HoneycombQuestionPanelInputs inputs;
        inputs.question = *state.currentQuestion;
        // An out-of-range cell index leaves cellLabel empty rather than failing.
        const int cell = *state.selectedCellIndex;
        if (cell >= 0 && cell < state.board.cells.size())
            inputs.cellLabel = state.board.cells.at(cell).label;
        inputs.requiredLetter = state.requiredLetter;
        inputs.remainingSeconds = state.remainingSeconds;
        inputs.timerRunning = state.timerRunning;
        inputs.showOptions = state.showOptions;
        inputs.showAnswer = state.showAnswer;
        inputs.timerControlsEnabled = m_game->timerControlsEnabled();
        inputs.judgeEnabled = m_game->judgeEnabled();
        inputs.showTimerControls = m_game->showTimerControls();
        inputs.showReplaceButton = m_game->showReplaceButton();
        inputs.showSkipButton = m_game->showSkipButton();
        // The question card receives a fresh set of inputs on each refresh while a question is
        // shown.
        m_question->setInputs(std::move(inputs));
    }

    // The hint fills the space when no question is shown, except in the fastest mode's goldenTeam
    // stage, where the golden picker takes its place. Its tint and text are still updated while it
    // is hidden.
    const bool hintShown = !questionShown && !(fastest && stage == HoneycombFastestStage::goldenTeam);
    m_hint->setVisible(hintShown);
    tintPanelBox(m_hint, tokens.primary, 0.06);
    m_hintText->setText(HoneycombGameTexts::modeSummary(mode, state));
    setLabelColor(m_hintText, tokens.textPrimary);
}

// The accessors below give tests the panel's parts and the texts they show.
QWidget *HoneycombRoundPanel::activeTeamCard() const
{
    return m_teamCard;
}

QWidget *HoneycombRoundPanel::fastestPicker() const
{
    return m_buzzPicker;
}

QWidget *HoneycombRoundPanel::goldenTeamPicker() const
{
    return m_goldenPicker;
}

QWidget *HoneycombRoundPanel::transferCard() const
{
    return m_transfer;
}

QWidget *HoneycombRoundPanel::hintBox() const
{
    return m_hint;
}

QString HoneycombRoundPanel::activeTeamText() const
{
    return m_teamCard->text();
}

QString HoneycombRoundPanel::hintText() const
{
    return m_hintText->text();
}

QString HoneycombRoundPanel::transferText() const
{
    // Joins the transfer title and line with a newline, e.g. "A" and "B" give "A\nB".
    return m_transferTitle->text() + u"\n"_s + m_transferLine->text();
}

QString HoneycombRoundPanel::headerText() const
{
    // Joins the mode and round texts with " | ", for example "mode | round".
    return m_modeLabel->text() + u" | "_s + m_roundLabel->text();
}
