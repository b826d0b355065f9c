/*
 * Builds the honeycomb setup's form once and brings it up to date from the controller on each
 * showState() call. The constructor adds the sections in page order: source and units through a
 * shared source-sections helper, board type and size, mode and time, rounds and golden cells,
 * sounds, then the start and save buttons. Every widget click copies the controller's current
 * settings, changes one field and hands the copy to editSettings(), or calls a dedicated
 * controller method, so the view keeps no settings of its own. The show methods only reflect
 * state, matching widgets by object name or by a stored choiceValue property; start and save leave
 * as signals for the page to run.
 */
#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_view.h"

#include "features/games/domain/honeycomb/honeycomb_setup_rules.h"
#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_controller.h"
#include "features/games/presentation/shared/setup_widgets.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
namespace HoneycombRules = HoneycombSetupRules;

using namespace SetupWidgets;

namespace {

// Shown when the snapshot reports the usage log as synced with the backend.
const QString syncedLogNote = u"سجل عدم التكرار محفوظ لهذا الحساب محليًا وعلى السحابة."_s;
// The backend copy could not be read or brought up to date (a poor link, most often): the teacher plays on, and the
// log catches up by itself on a later opening.
const QString localLogNote = u"سجل عدم التكرار محفوظ على هذا الجهاز، وتعذرت مزامنته مع حسابك الآن. يمكنك بدء اللعبة "
                             u"كالمعتاد، وستتم المزامنة تلقائيًا عند توفر الاتصال بالإنترنت."_s;
// After the preferences' own sentence, which names the folder that could not be written.
const QString unwritableLogNote = u"يمكنك بدء اللعبة كالمعتاد، لكن سجل عدم التكرار لن يُحفظ على هذا الجهاز حتى تصبح "
                                  u"الكتابة في هذا المجلد ممكنة."_s;

// Maps a source code to its card icon; any other code, including an empty one, gets the generic
// source icon.
AppIcon honeycombSourceIcon(const QString &code)
{
    if (code == u"bank")
        return AppIcon::institution;
    if (code == u"my")
        return AppIcon::person;
    if (code == u"my_fav")
        return AppIcon::heartOutline;
    if (code == u"general")
        return AppIcon::globe;
    return AppIcon::source;
}

QString percent(double volume)
{
    // Turns a volume fraction into a whole percent, rounding halves away from zero: 0.375 gives
    // 37.5, shown as 38.
    return QString::number(std::lround(volume * 100));
}

} // namespace

// The source-sections helper receives the hint texts, the icon function and two layout flags, plus
// three callbacks that send source, unit and select-all clicks straight to the controller.
HoneycombGameSettingsView::HoneycombGameSettingsView(HoneycombGameSettingsController &controller, QWidget *parent)
    : GameSetupView(parent)
    , m_controller(controller)
    , m_sourceSections(this,
                       {u"المصادر الإضافية التي يديرها البرنامج لا تظهر هنا إلا عندما تكون متاحة لهذا الحساب."_s,
                        u"اختر وحدة أو عدة وحدات، أو اترك «الكل» لتستخدم جميع وحدات المصدر الحالي."_s, honeycombSourceIcon,
                        /*centredUnitsRing*/ false, /*hideEmptySourceGrid*/ false},
                       {[this](const GameQuestionSource &source) { m_controller.changeSource(source); },
                        [this](const QString &unit) { m_controller.toggleUnit(unit); },
                        [this] { m_controller.selectAllUnits(); }})
{
    // Order of adding is order on the page; the units section comes from the helper so it shares
    // its state with the source section.
    addSection(buildSourceSection());
    addSection(m_sourceSections.buildUnitsSection());
    addSection(buildBoardSection());
    addSection(buildModeSection());
    addSection(buildRoundsSection());
    addSection(buildSoundsSection());
    addSection(buildActionsCard());
    // Called once, after the last section has been added.
    finishSections();
}

void HoneycombGameSettingsView::showState()
{
    // The error goes first so that a failed load shows its message above the sections it affects.
    showError(m_controller.error());
    showSources();
    showBoard();
    showMode();
    showRounds();
    // Both buttons are disabled while a save runs, whether it is the visible save or the silent
    // one of a start.
    m_startButton->setEnabled(!m_controller.isSaving());
    m_saveButton->setEnabled(!m_controller.isSaving());
}

// ---- 1. the question source

QWidget *HoneycombGameSettingsView::buildSourceSection()
{
    QVBoxLayout *body = nullptr;
    // The helper builds the card and hands back its body layout, to which the usage-log note is
    // appended.
    QWidget *card = m_sourceSections.buildSourceSection(u"countLine"_s, body);

    // Created empty; showSources() sets its text and colour.
    m_usageLogNote = plainText(this, QString(), &AppThemeTokens::textSecondary, AppType::note);
    m_usageLogNote->setObjectName(u"usageLogNote"_s);
    body->addWidget(m_usageLogNote);
    return card;
}

void HoneycombGameSettingsView::showSources()
{
    // The colours are read from the palette on every call, so each refresh uses the current
    // theme's tokens.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const HoneycombGameSettings &settings = m_controller.settings();
    const std::optional<HoneycombQuestionSourceSnapshot> &snapshot = m_controller.snapshot();
    const bool loadingQuestions = m_controller.isLoadingQuestions();

    const std::optional<GameQuestionSource> selected = m_controller.selectedSource();
    // The subject line is built only when the note says there is an active subject; otherwise an
    // empty line is passed.
    const GameSetupRules::SourceNote note = GameSetupRules::sourceNote(selected, snapshot && snapshot->activeSubject);
    m_sourceSections.showSources({m_controller.sources(), settings.questionSource, loadingQuestions, note,
                                  note == GameSetupRules::SourceNote::activeSubject
                                      ? GameSetupRules::activeSubjectLine(*snapshot->activeSubject)
                                      : QString()});
    // Unit chips are locked when the selected source locks its units, and disabled while questions
    // load.
    m_sourceSections.showUnits(
        {m_controller.units(), settings.selectedUnits, loadingQuestions, selected && selected->lockUnits});

    // Counts come from the snapshot's questions filtered by the selected units, set against the
    // used ids; with no snapshot an empty used set is passed.
    const HoneycombRules::QuestionCounts counts = HoneycombRules::countQuestions(
        HoneycombRules::filteredQuestions(snapshot, settings.selectedUnits),
        snapshot ? snapshot->usedQuestionIds : QSet<QString>());
    m_sourceSections.showQuestionCount(loadingQuestions, HoneycombRules::countLine(counts));

    // Hidden while questions load or when there is no snapshot; its text and colour are then left
    // as last set.
    const bool showsLog = !loadingQuestions && snapshot;
    // A local write failure outranks the sync state: the preferences' own sentence comes first,
    // then a newline and unwritableLogNote.
    if (showsLog && !snapshot->localLogFailure.isEmpty()) {
        m_usageLogNote->setText(snapshot->localLogFailure + u'\n' + unwritableLogNote);
        setLabelColor(m_usageLogNote, tokens.warning);
    } else if (showsLog) {
        // Synced shows in the success colour, unsynced in the secondary text colour.
        m_usageLogNote->setText(snapshot->cloudSynced ? syncedLogNote : localLogNote);
        setLabelColor(m_usageLogNote, snapshot->cloudSynced ? tokens.success : tokens.textSecondary);
    }
    m_usageLogNote->setVisible(showsLog);
}

// ---- 3. the board

QWidget *HoneycombGameSettingsView::buildBoardSection()
{
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(
        this, u"3. نوع اللوحة وحجمها"_s,
        u"لوحة الأرقام تعمل مع أي نوع سؤال، ولوحات الحروف تربط السؤال بالحرف الخاص بالخلية. للمصادر التي تجمع العربية والإنجليزية استخدم اللوحة المختلطة."_s,
        body);
    card->setObjectName(u"boardSection"_s);

    // Its text is filled in by showBoard(), only when the selected source forces a board type.
    m_forcedBoardBox = primaryNote(this, AppIcon::adminShield, QString());
    m_forcedBoardBox->setObjectName(u"forcedBoardBox"_s);
    body->addWidget(m_forcedBoardBox);

    // Each card's object name, "boardType:" and the type's name, is what showBoard() matches to
    // mark the selection.
    const std::pair<HoneycombBoardType, QString> boards[] = {
        {HoneycombBoardType::numbers, u"كل خلية رقم، والسؤال لا يعتمد على حرف الإجابة."_s},
        {HoneycombBoardType::arabicLetters, u"حروف عربية ظاهرة مع أرقام تخفي حروفًا مرتبطة بالأسئلة."_s},
        {HoneycombBoardType::englishLetters, u"حروف إنجليزية ظاهرة مع أرقام تخفي حروفًا مرتبطة بالأسئلة."_s},
        {HoneycombBoardType::mixedLetters,
         u"حروف عربية وإنجليزية في لوحة واحدة، مناسبة للمصادر التي تجمع مواد باللغتين."_s},
    };
    auto *types = new QWidget;
    auto *typeFlow = new AppFlowLayout(cardGap, cardGap, types);
    for (const auto &[type, subtitle] : boards) {
        auto *typeCard = new AppSelectionCard(honeycombBoardTypeLabel(type), subtitle, AppIcon::hexagonGrid, types);
        typeCard->setObjectName(u"boardType:"_s + honeycombName(type));
        // A fixed width keeps the four cards the same size however the flow layout wraps them.
        typeCard->setFixedWidth(boardTypeCardWidth);
        // Only the board type changes; clicks cannot come while the type is forced, since
        // showBoard() disables the cards then.
        connect(typeCard, &QAbstractButton::clicked, this, [this, type] {
            HoneycombGameSettings next = m_controller.settings();
            next.boardType = type;
            m_controller.editSettings(next);
        });
        typeFlow->addWidget(typeCard);
        m_boardTypeCards.append(typeCard);
    }
    body->addWidget(types);

    auto *sizes = new QWidget;
    auto *sizeFlow = new AppFlowLayout(8, 8, sizes);
    // Chips are appended in allowedBoardSizes order, which showBoard() relies on to pair each chip
    // with its size by index.
    for (const int size : HoneycombGameSettings::allowedBoardSizes) {
        auto *chip = choiceChip(HoneycombRules::boardSizeLabel(size), u"boardSize:"_s + QString::number(size), sizes);
        connect(chip, &QAbstractButton::clicked, this, [this, size] {
            HoneycombGameSettings next = m_controller.settings();
            next.boardSize = size;
            m_controller.editSettings(next);
        });
        sizeFlow->addWidget(chip);
        m_boardSizeChips.append(chip);
    }
    body->addWidget(sizes);

    // Created colourless; showBoard() sets its look and text on every refresh.
    m_distributionBox = new NoteBox(AppIcon::none, QString(), QColor(), QColor(), QColor()); // coloured by showBoard
    m_distributionBox->setObjectName(u"distributionBox"_s);
    body->addWidget(m_distributionBox);
    return card;
}

void HoneycombGameSettingsView::showBoard()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const HoneycombGameSettings &settings = m_controller.settings();
    // The rules derive a forced type from the selected source; without a selected source the
    // result comes from the rules alone.
    const std::optional<HoneycombBoardType> forced = HoneycombRules::forcedBoardType(m_controller.selectedSource());
    if (forced)
        m_forcedBoardBox->setText(u"مدير البرنامج حدّد نوع اللوحة لهذا المصدر: "_s + honeycombBoardTypeLabel(*forced)
                                  + u'.');
    m_forcedBoardBox->setVisible(forced.has_value());

    for (AppSelectionCard *typeCard : std::as_const(m_boardTypeCards)) {
        // Selection follows the settings' board type even when the type is forced; forcing only
        // disables the cards.
        typeCard->setSelected(typeCard->objectName() == u"boardType:"_s + honeycombName(settings.boardType));
        typeCard->setEnabled(!forced);
    }
    for (qsizetype index = 0; index < m_boardSizeChips.size(); ++index)
        m_boardSizeChips.at(index)->setSelected(HoneycombGameSettings::allowedBoardSizes[index] == settings.boardSize);

    // An empty distribution text hides the box; adjusted distributions get the warning look,
    // others the neutral one.
    const QString distribution = HoneycombRules::letterDistributionText(settings);
    if (settings.letterDistributionAdjusted())
        m_distributionBox->setLook(AppIcon::error, tokens.warning, blendOver(tokens.warning, 0.09, Qt::white),
                                   withAlpha(tokens.warning, 0.45));
    else
        setNeutralLook(m_distributionBox, AppIcon::none, tokens);
    m_distributionBox->setText(distribution);
    m_distributionBox->setVisible(!distribution.isEmpty());
}

// ---- 4. the mode and the time

QWidget *HoneycombGameSettingsView::buildModeSection()
{
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(this, u"4. وضع اللعب والوقت"_s,
                                u"الوقت يحدد هنا فقط، أما تشغيل المؤقت وإيقافه فيتم من داخل شاشة اللعب."_s, body);
    card->setObjectName(u"modeSection"_s);

    // Each mode's card is named "playMode:" and the mode's name, which showMode() matches; three
    // fit across the grid at threeAcrossWidth.
    const std::tuple<HoneycombPlayMode, QString, AppIcon> modes[] = {
        {HoneycombPlayMode::turns, u"تبدأ الجولة بقرعة، ثم يتناوب الفريقان على اختيار الخلايا."_s, AppIcon::swapArrows},
        {HoneycombPlayMode::fastest, u"يحدد المقدم الفريق الأسرع، ثم يبدأ وقت إجابته داخل البرنامج."_s, AppIcon::timer},
        {HoneycombPlayMode::individual, u"اللاعب يحاول تكوين طريق متصل قبل انتهاء الوقت."_s, AppIcon::person},
    };
    auto *grid = new AppColumnGrid(threeAcrossWidth, 3, cardGap);
    grid->setObjectName(u"modeGrid"_s);
    for (const auto &[mode, subtitle, icon] : modes) {
        auto *modeCard = new AppSelectionCard(honeycombPlayModeLabel(mode), subtitle, icon, grid);
        modeCard->setObjectName(u"playMode:"_s + honeycombName(mode));
        // Goes through setPlayMode(), so the rules apply the mode rather than a bare field change.
        connect(modeCard, &QAbstractButton::clicked, this, [this, mode] { m_controller.setPlayMode(mode); });
        grid->addWidget(modeCard);
        m_modeCards.append(modeCard);
    }
    body->addWidget(grid);

    m_fastestNote = primaryNote(
        this, AppIcon::help,
        u"يحدد المقدم الفريق الأسرع من زري الفريقين. عند خطأ الفريق الأول ينتقل السؤال للفريق الآخر، وإذا أخفق الفريقان يتغير السؤال وتبدأ منافسة الأسرع من جديد."_s);
    body->addWidget(m_fastestNote);

    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(12);
    // Its text depends on the mode and is set by showMode().
    m_timeTitle = plainText(this, QString(), &AppThemeTokens::textPrimary, AppType::label, QFont::Bold);
    m_timeTitle->setObjectName(u"timeTitle"_s);
    m_timeTitle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_time = new QComboBox;
    m_time->setObjectName(u"timeSeconds"_s);
    m_time->setMinimumWidth(160);
    // Each item keeps its seconds as data; the visible label comes from the rules.
    for (const int seconds : HoneycombGameSettings::allowedTimeSeconds)
        m_time->addItem(HoneycombRules::timeLabel(seconds), seconds);
    connect(m_time, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 (no current item) is ignored rather than read as a time.
        if (index < 0)
            return;
        HoneycombGameSettings next = m_controller.settings();
        next.timeSeconds = m_time->itemData(index).toInt();
        m_controller.editSettings(next);
    });
    timeRow->addWidget(m_timeTitle);
    timeRow->addWidget(m_time);
    timeRow->addStretch(1);
    body->addLayout(timeRow);

    m_individualNote = plainText(
        this,
        u"يبدأ وقت الجولة تلقائيًا عند اختيار أول خلية، ثم يستمر دون إعادة ضبط حتى اكتمال المسار أو انتهاء الوقت."_s,
        &AppThemeTokens::textSecondary, AppType::note);
    body->addWidget(m_individualNote);
    return card;
}

void HoneycombGameSettingsView::showMode()
{
    const HoneycombGameSettings &settings = m_controller.settings();
    const bool individual = settings.playMode == HoneycombPlayMode::individual;
    for (AppSelectionCard *modeCard : std::as_const(m_modeCards))
        modeCard->setSelected(modeCard->objectName() == u"playMode:"_s + honeycombName(settings.playMode));
    m_fastestNote->setVisible(settings.playMode == HoneycombPlayMode::fastest);
    m_timeTitle->setText(individual ? u"مدة الجولة الفردية"_s : u"وقت الإجابة"_s);
    {
        const QSignalBlocker quiet(m_time); // showing the time is no edit of it
        // A time not among the items gives -1 from findData(), shown as the first item without
        // editing the settings.
        m_time->setCurrentIndex(std::max(0, m_time->findData(settings.timeSeconds))); // the first, as when built
    }
    m_individualNote->setVisible(individual);
}

// ---- 5. the rounds and the golden cells

QWidget *HoneycombGameSettingsView::buildNumberChoice(const QString &title, const QString &name,
                                                      const QList<int> &values, QList<AppChoiceChip *> &chips,
                                                      void (*apply)(HoneycombGameSettings &, int))
{
    // Each value becomes a chip named name:value with a choiceValue property that showRounds()
    // compares; apply is a plain function pointer, so only lambdas without captures can be passed.
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(plainText(this, title, &AppThemeTokens::textPrimary, AppType::label, QFont::Bold));
    auto *chipRow = new QWidget;
    auto *flow = new AppFlowLayout(8, 8, chipRow);
    for (const int value : values) {
        auto *chip = choiceChip(QString::number(value), name + u':' + QString::number(value), chipRow);
        chip->setProperty("choiceValue", value);
        connect(chip, &QAbstractButton::clicked, this, [this, apply, value] {
            HoneycombGameSettings next = m_controller.settings();
            apply(next, value);
            m_controller.editSettings(next);
        });
        flow->addWidget(chip);
        chips.append(chip);
    }
    layout->addWidget(chipRow);
    return block;
}

QWidget *HoneycombGameSettingsView::buildRoundsSection()
{
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(this, u"5. الجولات والخلايا الذهبية"_s,
                                u"الخلايا الذهبية مخفية في أوضاع الفرق، ولا تظهر حاليًا في الوضع الفردي."_s, body);
    card->setObjectName(u"roundsSection"_s);

    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    // Rounds offer 1, 3 or 5; each block takes an equal share of the row.
    row->addWidget(buildNumberChoice(u"عدد الجولات"_s, u"rounds"_s, {1, 3, 5}, m_roundChips,
                                     [](HoneycombGameSettings &settings, int value) { settings.rounds = value; }),
                   1);
    // Shares the row with the golden chooser; showRounds() shows exactly one of the two, by mode.
    m_goldenOffBox = neutralNote(
        this, u"الوضع الفردي: الخلايا الذهبية متوقفة حاليًا. أبقينا التصميم قابلًا لإضافتها مستقبلًا."_s);
    m_goldenOffBox->setObjectName(u"goldenOffBox"_s);
    row->addWidget(m_goldenOffBox, 1);
    // Golden cells per round range from 0 to 5; 0 also hides the rewards note.
    m_goldenBlock = buildNumberChoice(
        u"الخلايا الذهبية في كل جولة"_s, u"golden"_s, {0, 1, 2, 3, 4, 5}, m_goldenChips,
        [](HoneycombGameSettings &settings, int value) { settings.goldenCellCount = value; });
    row->addWidget(m_goldenBlock, 1);
    body->addLayout(row);

    m_goldenRewardsBox = tintedNote(
        this, AppIcon::sparkles,
        u"عند اكتشاف خلية ذهبية والإجابة عنها صحيحة: تلوين خلية، أو إزالة خلية للخصم، أو وضع درع متحرك على خلية مملوكة. في نظام الأدوار لا تنهي المكافأة دور الفريق."_s,
        &AppThemeTokens::warning, 0.09, 0.45);
    m_goldenRewardsBox->setObjectName(u"goldenRewardsBox"_s);
    body->addWidget(m_goldenRewardsBox);
    return card;
}

void HoneycombGameSettingsView::showRounds()
{
    const HoneycombGameSettings &settings = m_controller.settings();
    const bool individual = settings.playMode == HoneycombPlayMode::individual;
    // Chips are marked by their stored value, so a settings value with no chip leaves none
    // selected.
    for (AppChoiceChip *chip : std::as_const(m_roundChips))
        chip->setSelected(chip->property("choiceValue").toInt() == settings.rounds);
    for (AppChoiceChip *chip : std::as_const(m_goldenChips))
        chip->setSelected(chip->property("choiceValue").toInt() == settings.goldenCellCount);
    m_goldenOffBox->setVisible(individual);
    m_goldenBlock->setVisible(!individual);
    // The rewards note needs both a team mode and at least one golden cell.
    m_goldenRewardsBox->setVisible(!individual && settings.goldenCellCount > 0);
}

// ---- 6. the sounds, as they were when the page opened

QWidget *HoneycombGameSettingsView::buildSoundsSection()
{
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(
        this, u"6. أصوات اللعبة"_s,
        u"أصبح التحكم في الصوت مركزيًا من إعدادات البرنامج حتى لا تتعارض إعدادات اللعبة مع الإعداد العام."_s, body);
    card->setObjectName(u"soundsSection"_s);

    // The copy taken when the controller was built; this box is chosen once here and showState()
    // never updates it.
    const UserSoundSettings &sound = m_controller.soundSettings();
    NoteBox *box = nullptr;
    // When sound is on, the box lists the effects and timer volumes as whole percents, e.g. 0.375
    // shown as 38٪.
    if (sound.enabled) {
        box = tintedNote(this, AppIcon::speaker,
                         u"أصوات البرنامج مفعلة\nالمؤثرات: "_s + percent(sound.effectsVolume) + u"٪  •  دقات المؤقت: "_s
                             + percent(sound.timerVolume) + u"٪"_s,
                         &AppThemeTokens::success, 0.08, 0.3);
    } else {
        box = neutralNote(this, u"أصوات البرنامج متوقفة\nيمكن تفعيل الصوت وتحديد مستواه من الإعدادات ← الأصوات."_s,
                          AppIcon::speakerOff);
    }
    box->setObjectName(u"soundsBox"_s);
    body->addWidget(box);
    body->addWidget(plainText(
        this,
        u"لا يوجد مفتاح صوت منفصل داخل خلية التحدي الآن. إعدادات الصوت العامة هي المصدر الوحيد المعتمد لجميع الألعاب."_s,
        &AppThemeTokens::textSecondary, AppType::note));
    return card;
}

QWidget *HoneycombGameSettingsView::buildActionsCard()
{
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_startButton = new AppPrimaryButton(u"بدء اللعب"_s, AppIcon::play, buttons);
    m_startButton->setObjectName(u"startGame"_s);
    m_saveButton = new AppSecondaryButton(u"حفظ إعدادات اللعبة"_s, AppIcon::save, buttons);
    m_saveButton->setObjectName(u"saveSettings"_s);
    // Both buttons expand equally and share the row half and half.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(m_startButton), static_cast<QAbstractButton *>(m_saveButton)}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(button, 1);
    }
    // Forwarded as signals; the page runs the start and save coroutines.
    connect(m_startButton, &QAbstractButton::clicked, this, &HoneycombGameSettingsView::startRequested);
    connect(m_saveButton, &QAbstractButton::clicked, this, &HoneycombGameSettingsView::saveRequested);
    auto *card = new AppSectionCard(buttons, QMargins(sectionPadding, 16, sectionPadding, 16));
    // The card's colour follows theme changes instead of being fixed at build time.
    followTheme(this, [card](const AppThemeTokens &tokens) { card->setColor(tokens.primarySubtle); });
    card->setObjectName(u"actionsCard"_s);
    return card;
}
