/*
 * Builds the card setup's sections once, in screen order, and refreshes them in place from the
 * controller's state whenever showState() runs. The source and unit sections are handled by
 * GameSourceSections, which is wired to the controller's changeSource, toggleUnit and
 * selectAllUnits; the mode, timing and options widgets call the controller's setters directly.
 * Choice chips keep their value in a "choiceValue" property, and the show functions select chips
 * by comparing that value with the current settings. The start and save buttons do no work of
 * their own: their taps are re-emitted as signals for the page that shows the view.
 */
#include "features/games/presentation/cards/setup/card_game_settings_view.h"

#include "features/games/domain/cards/card_game_setup_rules.h"
#include "features/games/presentation/cards/setup/card_game_settings_controller.h"
#include "features/games/presentation/shared/setup_widgets.h"
#include "platform/async/detach.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace SetupWidgets;
namespace Rules = CardGameSetupRules;

namespace {

// Maps a source code to its card icon; any code not listed here gets the generic source icon.
AppIcon sourceIcon(const QString &code)
{
    if (code == u"bank")
        return AppIcon::institution;
    if (code == u"my")
        return AppIcon::personOutline;
    if (code == u"my_fav")
        return AppIcon::heartOutline;
    if (code == u"general")
        return AppIcon::globe;
    return AppIcon::source;
}

// Copies one of the settings' fixed arrays of allowed values into the QList that buildChipRow
// takes.
template <std::size_t N>
QList<int> listOf(const std::array<int, N> &values)
{
    return QList<int>(values.begin(), values.end());
}

// buildChipRow takes a plain function pointer for its labels, so this wraps arabicCount with the
// question noun.
QString questionCountLabel(int count)
{
    return arabicCount(count, ArabicNouns::question());
}

// Selects each chip whose stored value equals value and clears every other one; when no chip
// matches, none is left selected.
void selectByValue(const QList<AppChoiceChip *> &chips, int value)
{
    for (AppChoiceChip *chip : chips)
        chip->setSelected(chip->property("choiceValue").toInt() == value);
}

} // namespace

// The source sections get the two section texts, the icon mapper and two layout flags, plus three
// callbacks. A source change is started without being awaited because it loads that source's
// questions, while unit toggles and select-all update the controller at once.
CardGameSettingsView::CardGameSettingsView(CardGameSettingsController &controller, QWidget *parent)
    : GameSetupView(parent)
    , m_controller(controller)
    , m_sourceSections(this,
                       {u"اختر مصدر الأسئلة الذي ستُبنى منه البطاقات المقلوبة."_s,
                        u"اختر وحدة أو عدة وحدات، أو اختر «الكل» لاستخدام جميع الوحدات المتاحة."_s, sourceIcon,
                        /*centredUnitsRing*/ true, /*hideEmptySourceGrid*/ true},
                       {[this](const GameQuestionSource &source) { detach(this, m_controller.changeSource(source)); },
                        [this](const QString &unit) { m_controller.toggleUnit(unit); },
                        [this] { m_controller.selectAllUnits(); }})
{
    // The sections are added in the order they appear on screen; the source and units sections
    // come from the shared source sections.
    addSection(buildSourceSection());
    addSection(m_sourceSections.buildUnitsSection());
    addSection(buildModeSection());
    addSection(buildIndividualTimingSection());
    addSection(buildSequentialTimingSection());
    addSection(buildAnswerDisplaySection());
    addSection(buildSummaryCard());
    addSection(buildActions());
    finishSections();
}

void CardGameSettingsView::showState()
{
    // showState() runs after every controller change, so each step below sets the full state again
    // instead of applying a difference.
    showError(m_controller.errorMessage());
    showSources();
    const CardGamePlayMode mode = m_controller.settings().playMode;
    // Mode cards are matched by the object name given in buildModeSection, so both places must
    // build the same "playMode:" name.
    for (AppSelectionCard *modeCard : std::as_const(m_modeCards))
        modeCard->setSelected(modeCard->objectName() == u"playMode:"_s + cardGamePlayModeName(mode));
    showTiming();
    showAnswerDisplay();
    showSummary();
    // Start is disabled while a source loads and shows its spinner during a save; Save is disabled
    // only while a save runs.
    m_startButton->setEnabled(!m_controller.isLoadingSource());
    m_startButton->setLoading(m_controller.isSaving());
    m_saveButton->setEnabled(!m_controller.isSaving());
}

// ---- 1. the question source

QWidget *CardGameSettingsView::buildSourceSection()
{
    QVBoxLayout *body = nullptr;
    // body is an out-parameter filled in by the builder; nothing more is added to it here.
    return m_sourceSections.buildSourceSection(u"availableLine"_s, body);
}

void CardGameSettingsView::showSources()
{
    const std::optional<CardGameQuestionSourceSnapshot> &snapshot = m_controller.snapshot();
    const Rules::SourceNote note = Rules::sourceNote(m_controller.selectedSource(), snapshot);
    // The active-subject line is built only for the activeSubject note; every other note gets an
    // empty line.
    m_sourceSections.showSources(
        {m_controller.sources(), m_controller.settings().questionSource, m_controller.isLoadingSource(), note,
         note == Rules::SourceNote::activeSubject ? Rules::activeSubjectLine(*snapshot->activeSubject) : QString()});

    const std::optional<GameQuestionSource> selected = m_controller.selectedSource();
    // Units are locked only when a source is selected and that source asks for it; with no
    // selected source they stay editable.
    m_sourceSections.showUnits({m_controller.availableUnits(), m_controller.settings().selectedUnits,
                                m_controller.isLoadingSource(), selected && selected->lockUnits});

    // The count follows the chosen units, because filteredQuestions() applies the unit filter.
    m_sourceSections.showQuestionCount(m_controller.isLoadingSource(),
                                       Rules::availabilityLine(int(m_controller.filteredQuestions().size())));
}

// ---- 3. the mode

QWidget *CardGameSettingsView::buildModeSection()
{
    QVBoxLayout *body = nullptr;
    // sectionCard fills in body, and the mode grid is added to it below.
    QWidget *card = sectionCard(this, u"3. طريقة اللعب"_s,
                                u"اختر بين شبكة البطاقات المقلوبة في اللعب الفردي أو عرض الأسئلة مباشرة بالتتابع."_s,
                                body);
    card->setObjectName(u"modeSection"_s);

    struct ModeChoice {
        CardGamePlayMode mode;
        QString title;
        QString subtitle;
        AppIcon icon;
    };
    const ModeChoice modes[] = {
        {CardGamePlayMode::individual, u"لعب فردي"_s, u"يختار اللاعب بطاقة مقلوبة، ويبدأ وقتها تلقائيًا عند فتحها."_s,
         AppIcon::person},
        {CardGamePlayMode::sequential, u"لعب متتابع"_s,
         u"جولة زمنية تظهر فيها الأسئلة تباعًا، والهدف إنهاء أكبر عدد قبل انتهاء الوقت."_s, AppIcon::swapArrows},
    };
    auto *grid = new AppColumnGrid(twoModesFrom, 2, cardGap);
    for (const ModeChoice &choice : modes) {
        auto *modeCard = new AppSelectionCard(choice.title, choice.subtitle, choice.icon, grid);
        // This object name is the key that showState() matches the selected mode against.
        modeCard->setObjectName(u"playMode:"_s + cardGamePlayModeName(choice.mode));
        // The mode is copied out because choice refers into a local array that is gone once this
        // function returns, while the lambda lives on with the card.
        const CardGamePlayMode mode = choice.mode;
        connect(modeCard, &QAbstractButton::clicked, this, [this, mode] { m_controller.setPlayMode(mode); });
        grid->addWidget(modeCard);
        m_modeCards.append(modeCard);
    }
    body->addWidget(grid);
    return card;
}

// ---- 4. the timing: one card per mode, the other hidden

QWidget *CardGameSettingsView::buildChipRow(const QString &name, const QList<int> &values, QString (*label)(int),
                                            QList<AppChoiceChip *> &chips, std::function<void(int)> choose)
{
    // Each chip is named "name:value" and keeps value in its choiceValue property, which
    // selectByValue and showTiming read back.
    auto *row = new QWidget;
    auto *flow = new AppFlowLayout(8, 8, row);
    for (const int value : values) {
        auto *chip = choiceChip(label(value), name + u':' + QString::number(value), row);
        chip->setProperty("choiceValue", value);
        // choose and value are copied into the lambda, so each chip keeps its own value after this
        // builder returns.
        connect(chip, &QAbstractButton::clicked, this, [choose, value] { choose(value); });
        flow->addWidget(chip);
        chips.append(chip);
    }
    return row;
}

QWidget *CardGameSettingsView::buildIndividualTimingSection()
{
    QVBoxLayout *body = nullptr;
    m_individualTiming = sectionCard(
        this, u"4. مدة البطاقة"_s,
        u"يبدأ المؤقت تلقائيًا بمجرد فتح البطاقة، ويمكن إعادة الوقت من شاشة السؤال عند الحاجة."_s, body);
    m_individualTiming->setObjectName(u"timingSection"_s);
    // The chips offer exactly the settings' allowed answer times, and each tap is passed to the
    // controller unchanged.
    body->addWidget(buildChipRow(u"answerTime"_s, listOf(CardGameSettings::allowedAnswerTimeSeconds),
                                 Rules::durationLabel, m_answerTimeChips,
                                 [this](int value) { m_controller.setAnswerTimeSeconds(value); }));
    return m_individualTiming;
}

QWidget *CardGameSettingsView::buildSequentialTimingSection()
{
    QVBoxLayout *body = nullptr;
    m_sequentialTiming = sectionCard(
        this, u"4. إعداد الجولة المتتابعة"_s,
        u"حدد عدد الأسئلة ومدة الجولة الكاملة. لا يظهر السؤال الأول ولا يبدأ الوقت إلا بعد الضغط على «ابدأ الجولة»."_s,
        body);
    // Both timing cards use the object name timingSection; showTiming() keeps exactly one of them
    // visible.
    m_sequentialTiming->setObjectName(u"timingSection"_s);
    body->addWidget(plainText(this, u"عدد الأسئلة"_s, &AppThemeTokens::textPrimary, AppType::label, QFont::Bold));
    body->addWidget(buildChipRow(u"questionCount"_s, listOf(CardGameSettings::allowedSequentialQuestionCounts),
                                 questionCountLabel, m_questionCountChips,
                                 [this](int value) { m_controller.setSequentialQuestionCount(value); }));
    body->addWidget(plainText(this, u"مدة الجولة"_s, &AppThemeTokens::textPrimary, AppType::label, QFont::Bold));
    body->addWidget(buildChipRow(u"roundTime"_s, listOf(CardGameSettings::allowedSequentialRoundTimeSeconds),
                                 Rules::durationLabel, m_roundTimeChips,
                                 [this](int value) { m_controller.setSequentialRoundTimeSeconds(value); }));
    return m_sequentialTiming;
}

void CardGameSettingsView::showTiming()
{
    const CardGameSettings &settings = m_controller.settings();
    const bool sequential = settings.playMode == CardGamePlayMode::sequential;
    // Only the card for the current play mode is shown.
    m_individualTiming->setVisible(!sequential);
    m_sequentialTiming->setVisible(sequential);
    // Chips on the hidden card are kept selected as well, so switching modes shows the values
    // already chosen.
    selectByValue(m_answerTimeChips, settings.answerTimeSeconds);
    selectByValue(m_questionCountChips, settings.sequentialQuestionCount);
    // The chosen count stays as chosen when the source holds fewer (the round takes what there is): greyed while
    // selected, it would look chosen and unavailable at once.
    for (AppChoiceChip *chip : std::as_const(m_questionCountChips))
        chip->setEnabled(chip->isSelected()
                         || m_controller.questionCountSelectable(chip->property("choiceValue").toInt()));
    selectByValue(m_roundTimeChips, settings.sequentialRoundTimeSeconds);
}

// ---- 5. the answer options

QWidget *CardGameSettingsView::buildAnswerDisplaySection()
{
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(
        this, u"5. طريقة عرض خيارات الإجابة"_s,
        u"يمكن إظهار خيارات الإجابة مع السؤال مباشرة. وعندما تكون الخيارات ظاهرة تصبح قابلة للضغط ويحدد البرنامج صحة اختيار الطالب تلقائيًا."_s,
        body);
    card->setObjectName(u"answerDisplaySection"_s);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(plainText(this, u"إظهار خيارات الإجابة مع السؤال من البداية"_s, &AppThemeTokens::textPrimary,
                               AppType::label, QFont::Bold));
    m_optionsLine = plainText(this, QString(), &AppThemeTokens::textSecondary, AppType::note);
    m_optionsLine->setObjectName(u"optionsLine"_s);
    texts->addWidget(m_optionsLine);
    row->addLayout(texts, 1);
    m_showOptions = new AppSwitch;
    m_showOptions->setObjectName(u"showOptionsSwitch"_s);
    // clicked carries the new checked state. setChecked() in showAnswerDisplay does not emit
    // clicked, so updating from the controller does not call the setter again.
    connect(m_showOptions, &QAbstractButton::clicked, this,
            [this](bool checked) { m_controller.setShowOptionsInitially(checked); });
    row->addWidget(m_showOptions, 0, Qt::AlignVCenter);
    body->addLayout(row);
    return card;
}

void CardGameSettingsView::showAnswerDisplay()
{
    const bool on = m_controller.settings().showOptionsInitially;
    m_showOptions->setChecked(on);
    // The note under the switch changes with its state, so it always describes what the game will
    // do.
    m_optionsLine->setText(
        on ? u"الخيارات ستظهر مباشرة، ويكفي الضغط على الخيار الذي حدده الطالب دون أزرار «صحيحة/خاطئة»."_s
           : u"الخيارات تبدأ مخفية، ويمكن للمقدم إظهارها أثناء السؤال. عند إظهارها تصبح تفاعلية تلقائيًا."_s);
}

// ---- the summary and the actions

QWidget *CardGameSettingsView::buildSummaryCard()
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_summaryIcon = new QLabel;
    row->addWidget(m_summaryIcon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // The summary texts are left empty here; showSummary() fills them on every refresh.
    m_summaryLine = plainText(this, QString(), &AppThemeTokens::primary, AppTypeOffScale::lead, QFont::Black);
    m_summaryLine->setObjectName(u"summaryLine"_s);
    texts->addWidget(m_summaryLine);
    m_summaryDetail = plainText(this, QString(), &AppThemeTokens::textSecondary, AppType::note);
    texts->addWidget(m_summaryDetail);
    row->addLayout(texts, 1);
    auto *card = new AppSectionCard(content, QMargins(sectionPadding, 16, sectionPadding, 16));
    card->setObjectName(u"summaryCard"_s);
    followTheme(this, [card](const AppThemeTokens &tokens) { card->setColor(tokens.primarySubtle); });
    return card;
}

void CardGameSettingsView::showSummary()
{
    const CardGameSettings &settings = m_controller.settings();
    const bool sequential = settings.playMode == CardGamePlayMode::sequential;
    // Sequential mode summarises the round from the settings and the filtered question count;
    // individual mode shows a fixed line for a grid of up to 20 cards.
    m_summaryLine->setText(sequential ? Rules::roundSummaryLine(settings, int(m_controller.filteredQuestions().size()))
                                      : u"مجموعة اللعب: حتى 20 بطاقة مقلوبة"_s);
    m_summaryDetail->setText(
        sequential
            ? u"بعد الضغط على «ابدأ الجولة» يبدأ الوقت مرة واحدة ويستمر عبر جميع الأسئلة. الهدف إنهاء أكبر عدد ممكن قبل انتهاء المدة."_s
            : u"كل بطاقة تخفي سؤالًا مستقلًا. يبدأ وقت البطاقة بمجرد فتحها، ثم تُغلق بعلامة صح أو خطأ بحسب النتيجة."_s);
    // The icon colour is read from the current palette on each call, and the pixmap is drawn again
    // at 28×28.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_summaryIcon->setPixmap(
        makeAppIcon(sequential ? AppIcon::bolt : AppIcon::stackedCards, tokens.primary).pixmap(28, 28));
}

QWidget *CardGameSettingsView::buildActions()
{
    auto *buttons = new QWidget;
    auto *flow = new AppFlowLayout(12, 12, buttons);
    m_startButton = new AppPrimaryButton(u"بدء اللعب"_s, AppIcon::play, buttons);
    m_startButton->setObjectName(u"startGame"_s);
    m_saveButton = new AppSecondaryButton(u"حفظ إعدادات اللعبة"_s, AppIcon::save, buttons);
    m_saveButton->setObjectName(u"saveSettings"_s);
    // The casts let both buttons share one initializer list of their base type, so each gets the
    // same 240 width and is added to the flow.
    for (AppButtonBase *button :
         {static_cast<AppButtonBase *>(m_startButton), static_cast<AppButtonBase *>(m_saveButton)}) {
        button->setButtonWidth(240);
        flow->addWidget(button);
    }
    // Taps are re-emitted unchanged; the page decides what starting and saving do.
    connect(m_startButton, &QAbstractButton::clicked, this, &CardGameSettingsView::startRequested);
    connect(m_saveButton, &QAbstractButton::clicked, this, &CardGameSettingsView::saveRequested);
    return buttons;
}
