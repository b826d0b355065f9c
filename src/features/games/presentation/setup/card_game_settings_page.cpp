/*
 * Shows the card-game setup form and rebuilds it from a CardGameSettingsController. The
 * constructor starts the controller's initialize task and shows a loading view. Each changed
 * signal runs refresh, which swaps the scroll area's whole content for a fresh build of the
 * optional error card and the source, units, mode, timing, answer-display, summary and action
 * sections, keeping the scroll position. Controls only forward choices to the controller, and
 * every displayed value is read back from it on each build, so the page keeps no form state of its
 * own. When the controller asks to start a game, openGame picks the sequential or flip game page
 * and pushes it onto the Navigator.
 */
#include "features/games/presentation/setup/card_game_settings_page.h"

#include "features/games/domain/card_game_setup_rules.h"
#include "features/games/domain/game_random.h"
#include "features/games/presentation/card_flip_game_page.h"
#include "features/games/presentation/card_game_settings_controller.h"
#include "features/games/presentation/card_sequential_game_page.h"
#include "features/games/presentation/setup/responsive_card_layout.h"
#include "features/games/presentation/setup/setup_widgets.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_load_state_card.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace Rules = CardGameSetupRules;

namespace {

// Horizontal inner margin of the section, error and summary cards; plain sections use it on all
// four sides, the error and summary cards use 16 vertically.
constexpr int sectionPadding = 20;
constexpr int cardGap = 12;

// Maps a question-source code to its card icon; any code not listed here falls back to
// AppIcon::source.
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

// Line width is an eighth of the size but never under 2: size 18 gives 2.25, size 24 gives 3, size
// 8 would give 2.
AppSpinner *busyRing(int size)
{
    const qreal line = std::max(2.0, size / 8.0);
    auto *ring = new AppSpinner(size, line, line);
    ring->setTracked(true);
    return ring;
}

// Created without a parent; the layout it is added to gives it one once that layout sits on a
// widget.
QLabel *plainText(const QWidget *owner, const QString &text, const QColor &color, int size = AppFontSize::body,
                  QFont::Weight weight = QFont::Normal)
{
    QLabel *label = createPlainLabel(chromeFont(owner, size, weight), color, nullptr);
    label->setText(text);
    return label;
}

// A white section card: a numbered title over its explanation, then `body`.
QWidget *sectionCard(const QWidget *owner, const QString &title, const QString &explanation, QVBoxLayout *&body)
{
    // Tokens are read from the owner's palette, so the heading colours follow the page's current
    // theme.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(owner->palette());
    auto *content = new QWidget;
    // Returned through the reference so callers add their own controls under the heading; zero
    // margins because AppSectionCard supplies the padding.
    body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    QLabel *titleLabel = plainText(owner, title, tokens.textPrimary, AppFontSize::heading, QFont::Black);
    titleLabel->setObjectName(u"sectionTitle"_s);
    heading->addWidget(titleLabel);
    heading->addWidget(plainText(owner, explanation, tokens.textSecondary));
    body->addLayout(heading);
    return new AppSectionCard(content, QMargins(sectionPadding, sectionPadding, sectionPadding, sectionPadding));
}

AppChoiceChip *choiceChip(const QString &label, bool selected, QWidget *parent)
{
    auto *chip = new AppChoiceChip(label, AppChoiceChip::Look::outlined, parent);
    chip->setSelected(selected);
    return chip;
}

} // namespace

// The controller gets only the backend and preferences; its start callback returns openGame's
// task, so starting a game runs through the controller and ends in a push from this page.
CardGameSettingsPage::CardGameSettingsPage(GamePagesServices services, QWidget *parent)
    : AppPageShell(u"إعداد لعبة البطاقات"_s, u"جاري تحميل إعدادات اللعبة..."_s, nullptr, AppIcon::stackedCards,
                   contentWidth, true, parent)
    , m_services(services)
    , m_controller(new CardGameSettingsController(
          CardGameSetupServices{services.backend, services.preferences},
          [this](CardGameSettings settings, QList<Question> questions) {
              return openGame(std::move(settings), std::move(questions));
          },
          this))
    , m_loadState(new AppLoadStateCard)
    , m_scroll(new AppScrollArea)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(u"cardGameSettingsPage"_s);

    m_scroll->setObjectName(u"settingsScroll"_s);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area lives inside the load-state card, which switches between its loading view
    // and this content; the form stays hidden until refresh sees loading finished.
    m_loadState->setContent(m_scroll);
    m_loadState->showLoading();
    setChild(m_loadState);

    // Every controller change rebuilds the whole form rather than updating single controls.
    connect(m_controller, &CardGameSettingsController::changed, this, &CardGameSettingsPage::refresh);
    connect(m_controller, &CardGameSettingsController::messageRequested, this,
            [this](const QString &text) { AppMessageBar::of(this)->showInfo(text); });
    // initialize is started and not awaited, so construction returns while the settings still load
    // and the form appears through later refresh calls.
    detach(this, m_controller->initialize());
}

CardGameSettingsPage::~CardGameSettingsPage() = default;

// Returns without opening anything when the page has no Navigator. Each game gets a fresh
// SeededGameRandom seeded from the clock, plus the shared timer clock, sound settings and audio
// players.
QCoro::Task<> CardGameSettingsPage::openGame(CardGameSettings settings, QList<Question> questions)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    CardGamePlayDependencies dependencies{std::make_unique<SeededGameRandom>(SeededGameRandom::clockSeed()),
                                          m_services.timerClock, m_services.soundSettings, m_services.audioPlayers};
    QWidget *page = nullptr;
    // Only sequential mode opens the sequential page; every other play mode, individual included,
    // opens the flip page. Settings, questions and dependencies are moved into whichever page is
    // built.
    if (settings.playMode == CardGamePlayMode::sequential)
        page = new CardSequentialGamePage(std::move(settings), std::move(questions), std::move(dependencies));
    else
        page = new CardFlipGamePage(std::move(settings), std::move(questions), std::move(dependencies));
    // The navigator outlives this page; its push completes however the game page goes.
    co_await navigator->push(page);
}

void CardGameSettingsPage::refresh()
{
    // While the controller loads, the old content stays in place behind the loading view;
    // refreshed is still emitted so listeners see every pass.
    if (m_controller->isLoading()) {
        m_loadState->showLoading();
        Q_EMIT refreshed();
        return;
    }
    // Replaces the loading subtitle set in the constructor with the form's instructions.
    setSubtitle(u"حدد مصدر الأسئلة والوحدات وطريقة اللعب وإعدادات العرض، ثم ابدأ اللعبة."_s);
    // Read before the swap, because the new content widget starts scrolled to the top.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // Taken out rather than replaced directly, since setWidget would delete the previous content
    // at once while one of its buttons may still be inside its click handler.
    QWidget *previous = m_scroll->takeWidget();
    m_scroll->setWidget(buildContent());
    // Lets the page background show through the scrolled content instead of the widget's own fill.
    m_scroll->widget()->setAutoFillBackground(false);
    if (previous) {
        previous->hide();
        previous->deleteLater(); // a control of the old content may still be delivering its click
    }
    m_loadState->showContent();
    // Set once now and again on the next event-loop turn, after the new content's layout has set
    // the scroll range; the scroll bar clamps a value above its current maximum, so the first call
    // alone can land short.
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // The deferred call checks the QPointer before touching the scroll area.
    QTimer::singleShot(0, m_scroll, [scroll = QPointer<QScrollArea>(m_scroll), scrolled] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrolled);
    });
    Q_EMIT refreshed();
}

// Built anew on every refresh from the controller's current state; the error card is added on top
// only when errorMessage holds a value.
QWidget *CardGameSettingsPage::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(u"settingsContent"_s);
    content->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(16);
    if (m_controller->errorMessage())
        layout->addWidget(buildErrorCard());
    layout->addWidget(buildSourceSection());
    layout->addWidget(buildUnitsSection());
    layout->addWidget(buildModeSection());
    layout->addWidget(buildTimingSection());
    layout->addWidget(buildAnswerDisplaySection());
    layout->addWidget(buildSummaryCard());
    layout->addWidget(buildActions());
    layout->addStretch(1);
    return content;
}

// Must be called only when errorMessage holds a value, since it dereferences it; buildContent
// checks this first.
QWidget *CardGameSettingsPage::buildErrorCard() const
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QLabel *text = plainText(this, *m_controller->errorMessage(), tokens.danger, AppFontSize::bodyLarge, QFont::Bold);
    text->setObjectName(u"errorText"_s);
    // The fill blends the danger colour at 0.06 over the surface colour, giving a faint tint
    // behind the red text.
    auto *card = new AppSectionCard(text, QMargins(sectionPadding, 16, sectionPadding, 16),
                                    blendOver(tokens.danger, 0.06, tokens.surface));
    card->setObjectName(u"errorCard"_s);
    return card;
}

QWidget *CardGameSettingsPage::buildSourceSection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const CardGameSettingsController &state = *m_controller;
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(this, u"1. مصدر الأسئلة"_s, u"اختر مصدر الأسئلة الذي ستُبنى منه البطاقات المقلوبة."_s,
                                body);
    card->setObjectName(u"sourceSection"_s);

    // Rules::sourceNote picks at most one note above the source cards. The activeSubject case
    // dereferences snapshot() and its activeSubject, so that rule must return it only when both
    // are present.
    switch (Rules::sourceNote(state.selectedSource(), state.snapshot())) {
    case Rules::SourceNote::activeSubject: {
        auto *box = new NoteBox(AppIcon::school, Rules::activeSubjectLine(*state.snapshot()->activeSubject),
                                tokens.primary, tokens.primarySubtle, QColor());
        box->setObjectName(u"activeSubjectBox"_s);
        body->addWidget(box);
        break;
    }
    case Rules::SourceNote::generalSource: {
        auto *box = new NoteBox(AppIcon::globe, u"هذا مصدر عام مستقل عن المادة النشطة."_s, tokens.primary,
                                tokens.primarySubtle, QColor());
        box->setObjectName(u"generalSourceBox"_s);
        body->addWidget(box);
        break;
    }
    case Rules::SourceNote::none:
        break;
    }

    // With no sources the grid is skipped and the section shows only its note and the availability
    // line.
    if (!state.sources().isEmpty()) {
        auto *grid = new QWidget;
        auto *gridLayout = new ResponsiveCardLayout(threeSourcesFrom, 3, cardGap, grid);
        gridLayout->setObjectName(u"sourceGrid"_s);
        for (const GameQuestionSource &source : state.sources()) {
            // A source without an Arabic name is labelled with its code.
            auto *sourceCard = new AppSelectionCard(source.nameAr.isEmpty() ? source.code : source.nameAr,
                                                    source.description(), sourceIcon(source.code), grid);
            // The object name is built from the code, for example source:bank, so each card has a
            // distinct name as long as codes are distinct.
            sourceCard->setObjectName(u"source:"_s + source.code);
            sourceCard->setSelected(source.code == state.settings().questionSource);
            // Every source card is disabled while a source loads, so no second change can be
            // clicked mid-load.
            sourceCard->setEnabled(!state.isLoadingSource());
            connect(sourceCard, &QAbstractButton::clicked, this,
                    [this, source] { detach(this, m_controller->changeSource(source)); });
            gridLayout->addWidget(sourceCard);
        }
        body->addWidget(grid);
    }

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    // While the source loads, an 18-pixel spinner stands in for the 20-pixel quiz icon.
    if (state.isLoadingSource()) {
        statusRow->addWidget(busyRing(18));
    } else {
        auto *icon = new QLabel;
        icon->setPixmap(makeAppIcon(AppIcon::quiz, tokens.primary).pixmap(20, 20));
        statusRow->addWidget(icon);
    }
    // The count is taken from the filtered questions, so it reflects the chosen units as well as
    // the source.
    QLabel *available = plainText(this, Rules::availabilityLine(int(state.filteredQuestions().size())),
                                  tokens.textPrimary, AppFontSize::body, QFont::DemiBold);
    available->setObjectName(u"availableLine"_s);
    statusRow->addWidget(available, 1);
    body->addLayout(statusRow);
    return card;
}

QWidget *CardGameSettingsPage::buildUnitsSection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const CardGameSettingsController &state = *m_controller;
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(this, u"2. الوحدات"_s,
                                u"اختر وحدة أو عدة وحدات، أو اختر «الكل» لاستخدام جميع الوحدات المتاحة."_s, body);
    card->setObjectName(u"unitsSection"_s);

    // While a source loads, the section shows only a centred spinner and returns before any unit
    // is read.
    if (state.isLoadingSource()) {
        body->addWidget(busyRing(24), 0, Qt::AlignHCenter);
        return card;
    }
    const std::optional<GameQuestionSource> selected = state.selectedSource();
    const QStringList units = state.availableUnits();
    // Chips are replaced by a note when the selected source locks its units or when no units are
    // available; when both hold, the lock message is the one shown.
    if ((selected && selected->lockUnits) || units.isEmpty()) {
        QLabel *note = plainText(
            this,
            selected && selected->lockUnits
                ? u"هذا المصدر مستقل عن الوحدات الدراسية، لذلك ستُستخدم جميع أسئلته المتاحة مباشرة."_s
                : u"لا توجد وحدات متاحة في المصدر الحالي."_s,
            tokens.textSecondary);
        note->setObjectName(u"unitsNote"_s);
        body->addWidget(note);
        return card;
    }
    auto *chips = new QWidget;
    auto *flow = new AppFlowLayout(8, 8, chips);
    const QStringList &chosen = state.settings().selectedUnits;
    // The unit:* chip shows as selected exactly when selectedUnits is empty, and clicking it goes
    // to selectAllUnits rather than toggleUnit.
    auto *all = choiceChip(u"الكل"_s, chosen.isEmpty(), chips);
    all->setObjectName(u"unit:*"_s);
    connect(all, &QAbstractButton::clicked, this, [this] { m_controller->selectAllUnits(); });
    flow->addWidget(all);
    for (const QString &unit : units) {
        // A unit chip shows as selected when selectedUnits contains it; each click is passed to
        // toggleUnit with that unit's name.
        auto *chip = choiceChip(unit, chosen.contains(unit), chips);
        chip->setObjectName(u"unit:"_s + unit);
        connect(chip, &QAbstractButton::clicked, this, [this, unit] { m_controller->toggleUnit(unit); });
        flow->addWidget(chip);
    }
    body->addWidget(chips);
    return card;
}

QWidget *CardGameSettingsPage::buildModeSection()
{
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(this, u"3. طريقة اللعب"_s,
                                u"اختر بين شبكة البطاقات المقلوبة في اللعب الفردي أو عرض الأسئلة مباشرة بالتتابع."_s,
                                body);
    card->setObjectName(u"modeSection"_s);

    // A local table of the two play modes with their card text and icon; the selected card is the
    // one whose mode matches the current settings.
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
    auto *grid = new QWidget;
    auto *gridLayout = new ResponsiveCardLayout(twoModesFrom, 2, cardGap, grid);
    for (const ModeChoice &choice : modes) {
        auto *modeCard = new AppSelectionCard(choice.title, choice.subtitle, choice.icon, grid);
        modeCard->setObjectName(u"playMode:"_s + cardGamePlayModeName(choice.mode));
        modeCard->setSelected(choice.mode == m_controller->settings().playMode);
        // Copied into a local so the lambda holds the enum value itself, since the modes array is
        // gone once this function returns.
        const CardGamePlayMode mode = choice.mode;
        connect(modeCard, &QAbstractButton::clicked, this, [this, mode] { m_controller->setPlayMode(mode); });
        gridLayout->addWidget(modeCard);
    }
    body->addWidget(grid);
    return card;
}

QWidget *CardGameSettingsPage::buildTimingSection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const CardGameSettings &settings = m_controller->settings();
    // The play mode decides everything below: individual mode shows only the per-card answer time,
    // sequential mode shows question count and round duration.
    const bool sequential = settings.playMode == CardGamePlayMode::sequential;
    QVBoxLayout *body = nullptr;
    QWidget *card = sequential
        ? sectionCard(
            this, u"4. إعداد الجولة المتتابعة"_s,
            u"حدد عدد الأسئلة ومدة الجولة الكاملة. لا يظهر السؤال الأول ولا يبدأ الوقت إلا بعد الضغط على «ابدأ الجولة»."_s,
            body)
        : sectionCard(this, u"4. مدة البطاقة"_s,
                      u"يبدأ المؤقت تلقائيًا بمجرد فتح البطاقة، ويمكن إعادة الوقت من شاشة السؤال عند الحاجة."_s, body);
    card->setObjectName(u"timingSection"_s);

    // A row of chips, one per value, the current one selected.
    const auto chipRow = [this](const QString &name, const auto &values, int current, auto label, auto enabled,
                                auto choose) {
        auto *chips = new QWidget;
        auto *flow = new AppFlowLayout(8, 8, chips);
        // A chip is selected only when its value equals current exactly, so a stored value missing
        // from the allowed list leaves no chip selected.
        for (const int value : values) {
            auto *chip = choiceChip(label(value), value == current, chips);
            chip->setObjectName(name + u':' + QString::number(value));
            chip->setEnabled(enabled(value));
            connect(chip, &QAbstractButton::clicked, this, [choose, value] { choose(value); });
            flow->addWidget(chip);
        }
        return chips;
    };
    // Used by the rows whose every value may be picked.
    const auto always = [](int) { return true; };

    if (!sequential) {
        body->addWidget(chipRow(u"answerTime"_s, CardGameSettings::allowedAnswerTimeSeconds, settings.answerTimeSeconds,
                                Rules::durationLabel, always,
                                [this](int value) { m_controller->setAnswerTimeSeconds(value); }));
        return card;
    }
    body->addWidget(plainText(this, u"عدد الأسئلة"_s, tokens.textPrimary, AppFontSize::bodyLarge, QFont::Bold));
    // Question counts that questionCountSelectable rejects are shown but disabled; every round
    // time stays selectable.
    body->addWidget(chipRow(
        u"questionCount"_s, CardGameSettings::allowedSequentialQuestionCounts, settings.sequentialQuestionCount,
        [](int value) { return QString::number(value) + u" أسئلة"_s; },
        [this](int value) { return m_controller->questionCountSelectable(value); },
        [this](int value) { m_controller->setSequentialQuestionCount(value); }));
    body->addWidget(plainText(this, u"مدة الجولة"_s, tokens.textPrimary, AppFontSize::bodyLarge, QFont::Bold));
    body->addWidget(chipRow(u"roundTime"_s, CardGameSettings::allowedSequentialRoundTimeSeconds,
                            settings.sequentialRoundTimeSeconds, Rules::durationLabel, always,
                            [this](int value) { m_controller->setSequentialRoundTimeSeconds(value); }));
    return card;
}

QWidget *CardGameSettingsPage::buildAnswerDisplaySection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // on sets both the switch and which of the two explanation lines appears.
    const bool on = m_controller->settings().showOptionsInitially;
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
    texts->addWidget(plainText(this, u"إظهار خيارات الإجابة مع السؤال من البداية"_s, tokens.textPrimary,
                               AppFontSize::bodyLarge, QFont::Bold));
    QLabel *line = plainText(
        this,
        on ? u"الخيارات ستظهر مباشرة، ويكفي الضغط على الخيار الذي حدده الطالب دون أزرار «صحيحة/خاطئة»."_s
           : u"الخيارات تبدأ مخفية، ويمكن للمقدم إظهارها أثناء السؤال. عند إظهارها تصبح تفاعلية تلقائيًا."_s,
        tokens.textSecondary, AppFontSize::small);
    line->setObjectName(u"optionsLine"_s);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    auto *toggle = new AppSwitch;
    toggle->setObjectName(u"showOptionsSwitch"_s);
    toggle->setChecked(on);
    // clicked carries the switch's new checked state; the explanation line is not changed here but
    // only when the form is next built.
    connect(toggle, &QAbstractButton::clicked, this,
            [this](bool checked) { m_controller->setShowOptionsInitially(checked); });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    body->addLayout(row);
    return card;
}

// Const and read-only: it shows the controller's current settings without offering any control.
QWidget *CardGameSettingsPage::buildSummaryCard() const
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const CardGameSettings &settings = m_controller->settings();
    const bool sequential = settings.playMode == CardGamePlayMode::sequential;
    // Sequential mode's headline comes from Rules::roundSummaryLine with the filtered question
    // count; the flip mode uses a fixed headline and detail.
    const QString headline = sequential
        ? Rules::roundSummaryLine(settings, int(m_controller->filteredQuestions().size()))
        : u"مجموعة اللعب: حتى 20 بطاقة مقلوبة"_s;
    const QString detail = sequential
        ? u"بعد الضغط على «ابدأ الجولة» يبدأ الوقت مرة واحدة ويستمر عبر جميع الأسئلة. الهدف إنهاء أكبر عدد ممكن قبل انتهاء المدة."_s
        : u"كل بطاقة تخفي سؤالًا مستقلًا. يبدأ وقت البطاقة بمجرد فتحها، ثم تُغلق بعلامة صح أو خطأ بحسب النتيجة."_s;

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *icon = new QLabel;
    // The summary icon follows the play mode as well: a bolt for sequential rounds, stacked cards
    // otherwise.
    icon->setPixmap(makeAppIcon(sequential ? AppIcon::bolt : AppIcon::stackedCards, tokens.primary).pixmap(28, 28));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *headlineLabel = plainText(this, headline, tokens.primary, AppFontSize::label, QFont::Black);
    headlineLabel->setObjectName(u"summaryLine"_s);
    texts->addWidget(headlineLabel);
    texts->addWidget(plainText(this, detail, tokens.textSecondary, AppFontSize::small));
    row->addLayout(texts, 1);
    auto *card = new AppSectionCard(content, QMargins(sectionPadding, 16, sectionPadding, 16), tokens.primarySubtle);
    card->setObjectName(u"summaryCard"_s);
    return card;
}

QWidget *CardGameSettingsPage::buildActions()
{
    auto *buttons = new QWidget;
    auto *flow = new AppFlowLayout(12, 12, buttons);
    auto *start = new AppPrimaryButton(u"بدء اللعب"_s, AppIcon::play, buttons);
    start->setObjectName(u"startGame"_s);
    // Start is disabled while a source loads and shows its loading look while saving; save is
    // disabled while saving.
    start->setEnabled(!m_controller->isLoadingSource());
    start->setLoading(m_controller->isSaving());
    auto *save = new AppSecondaryButton(u"حفظ إعدادات اللعبة"_s, AppIcon::save, buttons);
    save->setObjectName(u"saveSettings"_s);
    save->setEnabled(!m_controller->isSaving());
    // Both are cast to the shared AppButtonBase so one loop gives them the same 240-pixel width
    // and adds them to the flow.
    for (AppButtonBase *button : {static_cast<AppButtonBase *>(start), static_cast<AppButtonBase *>(save)}) {
        button->setButtonWidth(240);
        flow->addWidget(button);
    }
    // Each click starts a controller task without awaiting it; what follows a start or save comes
    // back through the controller's signals and callback.
    connect(start, &QAbstractButton::clicked, this, [this] { detach(this, m_controller->startGame()); });
    connect(save, &QAbstractButton::clicked, this, [this] { detach(this, m_controller->save(true)); });
    return buttons;
}

#include "moc_card_game_settings_page.cpp"
