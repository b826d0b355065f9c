/*
 * Drives the setup screen for the honeycomb game. Construction starts a coroutine that loads the
 * signed-in user's saved settings and the available question sources, resolves which source to
 * use, then loads that source's question snapshot and unit list. Every edit replaces m_settings
 * and calls refresh(), which rebuilds the whole scroll content from the state fields and keeps the
 * scroll position; the build methods read m_loading, m_loadingQuestions, m_saving and m_error to
 * choose what to show or disable. Source loads carry tickets so only the newest one writes state.
 * Starting a game saves first, pushes a portal from the factory, waits until the navigator shows
 * this page again, then reloads the same source.
 */
#include "features/games/presentation/setup/honeycomb_game_settings_page.h"

#include "core/user_settings/user_sound_settings_controller.h"
#include "features/games/data/honeycomb_game_settings_store.h"
#include "features/games/data/honeycomb_question_source_service.h"
#include "features/games/domain/honeycomb_setup_rules.h"
#include "features/games/presentation/setup/responsive_card_layout.h"
#include "features/games/presentation/setup/setup_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/pending_result.h"
#include "platform/backend/backend_client.h"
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
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
namespace Rules = HoneycombSetupRules;

namespace {

// contentWidth is handed to the page shell; sectionPadding pads every section card on all four
// sides; cardGap separates selection cards in grids and flows.
constexpr int contentWidth = 1180;
constexpr int sectionPadding = 20;
constexpr int cardGap = 12;

// Set into m_error when either the saved settings or the source list throws during initialize().
const QString loadFailure = u"تعذر تحميل إعدادات خلية التحدي أو مصادر الأسئلة المتاحة."_s;
// Set into m_error when the source list loads without error but contains nothing.
const QString noSources = u"لا توجد مصادر أسئلة مفعلة لهذا الحساب حاليًا. راجع إعدادات مصادر الأسئلة من لوحة المدير."_s;
// Set into m_error when the chosen source's snapshot fails to load.
const QString snapshotFailure = u"تعذر تحميل الأسئلة المتاحة للمصدر المحدد."_s;

// A ring over a faint track, turning while something loads.
AppSpinner *busyRing(int size)
{
    // The stroke is an eighth of the diameter, never below 2: size 18 gives 2.25 and size 24 gives
    // 3. The same value is passed for both of the spinner's width arguments.
    const qreal line = std::max(2.0, size / 8.0);
    auto *ring = new AppSpinner(size, line, line);
    ring->setTracked(true);
    return ring;
}

// A chip for one of a few choices, tinted when chosen; the page builds its chips anew at every edit.
AppChoiceChip *choiceChip(const QString &label, bool selected, QWidget *parent)
{
    auto *chip = new AppChoiceChip(label, AppChoiceChip::Look::outlined, parent);
    chip->setSelected(selected);
    return chip;
}

// Only four source codes have their own icon; every other code falls back to the generic source
// icon.
AppIcon sourceIcon(const QString &code)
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

// Pairs a play mode with the subtitle shown on its card; the order of the array built from these
// fixes the order of the cards.
struct ModeChoice {
    HoneycombPlayMode mode;
    QString subtitle;
};

// Pairs a board type with the subtitle shown on its card, in the same way as ModeChoice.
struct BoardChoice {
    HoneycombBoardType type;
    QString subtitle;
};

// Turns a fractional volume into a whole-number percent string, with halves rounded away from
// zero: 0.755 gives 75.5, which becomes "76".
QString percent(double volume)
{
    return QString::number(std::lround(volume * 100));
}

} // namespace

// The question-source service is built from the same backend, preferences and usage writer that
// the page holds. The sound settings are read once here and are not read again anywhere in this
// page.
HoneycombGameSettingsPage::HoneycombGameSettingsPage(GamePagesServices services,
                                                     HoneycombRoundPortalFactory portalFactory, QWidget *parent)
    : AppPageShell(u"إعداد خلية التحدي"_s, u"حدد مصدر الأسئلة واللوحة ونمط اللعب قبل الدخول إلى الجولة."_s, nullptr,
                   AppIcon::hexagonGrid, contentWidth, true, parent)
    , m_services(services)
    , m_portalFactory(std::move(portalFactory))
    , m_sourceService(std::make_unique<HoneycombQuestionSourceService>(services.backend, services.preferences,
                                                                       services.questionUsageWrites))
    , m_soundSettings(services.soundSettings.settings())
    , m_loadState(new AppLoadStateCard)
    , m_scroll(new AppScrollArea)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(u"honeycombGameSettingsPage"_s);

    m_scroll->setObjectName(u"settingsScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget lets the content follow the viewport's width. The horizontal bar is
    // switched off because the grids and flows wrap to that width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport does not paint, so the page background shows behind the sections.
    m_scroll->viewport()->setAutoFillBackground(false);
    // The load-state card wraps the scroll area and stays in its loading view until m_loading is
    // cleared and refresh() shows the content.
    m_loadState->setContent(m_scroll);
    m_loadState->showLoading();
    setChild(m_loadState);

    // detach runs the coroutine without awaiting it, so the constructor returns at once while
    // loading goes on.
    detach(this, initialize());
}

HoneycombGameSettingsPage::~HoneycombGameSettingsPage() = default;

// Returns an empty id when nobody is signed in; save() refuses on an empty id.
QString HoneycombGameSettingsPage::signedInUserId() const
{
    const std::optional<AuthUser> user = m_services.backend.currentUser();
    return user ? user->id : QString();
}

// Messages go to the message bar that AppMessageBar::of finds for this page, not to a widget built
// here.
void HoneycombGameSettingsPage::showMessage(const QString &text)
{
    AppMessageBar::of(this)->showInfo(text);
}

// Both loads run in sequence, and the page may be destroyed during either await, so the guarded
// pointer is checked after each one. On failure or an empty source list the content is shown with
// only the error card and no snapshot. On success, m_loading stays set until loadSource() clears
// it.
QCoro::Task<> HoneycombGameSettingsPage::initialize()
{
    const QPointer<HoneycombGameSettingsPage> self(this);
    const QString userId = signedInUserId();
    HoneycombGameSettings saved;
    QList<GameQuestionSource> sources;
    bool failed = false;
    // The store lives in this frame: it must outlast its own awaited turn even when the page closes.
    HoneycombGameSettingsStore store(m_services.preferences);
    try {
        saved = co_await store.load(userId);
        // The page closed while the settings were loading, so the source list is not requested.
        if (!self)
            co_return;
        sources = co_await m_sourceService->getAvailableSources();
    } catch (const std::exception &) {
        // Any std::exception from either await ends up here, so a failed settings read and a
        // failed source list share the same message.
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        m_error = loadFailure;
        m_loading = false;
        refresh();
        co_return;
    }
    if (sources.isEmpty()) {
        m_sources.clear();
        m_error = noSources;
        m_loading = false;
        refresh();
        co_return;
    }

    // Picks which of the available sources matches the saved source code, so a saved code that is
    // no longer offered still resolves to a usable source.
    const GameQuestionSource resolved = Rules::resolveSavedSource(sources, saved.questionSource);
    m_sources = sources;
    // Sound is forced on before normalising because this game has no sound switch of its own; the
    // global sound settings are shown in its place.
    saved.soundsEnabled = true;
    m_settings = Rules::normalizedForSource(saved, resolved);
    // The page stays in its loading view through this await, because loadSource() clears m_loading
    // only once its result arrives.
    co_await loadSource(resolved);
}

QCoro::Task<> HoneycombGameSettingsPage::loadSource(GameQuestionSource source)
{
    const QPointer<HoneycombGameSettingsPage> self(this);
    // Each call takes a new ticket, which makes every earlier ticket stale. If a second load
    // starts before the first returns, the first load's result is dropped at the check below.
    const RequestTicket ticket = m_sourceLoads.next();
    // The busy flag is raised and the old error cleared, then the content is rebuilt, so the
    // source cards are disabled and spinners appear before the await.
    m_loadingQuestions = true;
    m_error.reset();
    refresh();

    std::optional<HoneycombQuestionSourceSnapshot> loaded;
    // Exceptions are swallowed here; an empty optional after the try is what marks a failed load.
    try {
        HoneycombQuestionSourceSnapshot snapshot = co_await m_sourceService->load(source);
        loaded = std::move(snapshot);
    } catch (const std::exception &) {
    }
    if (!self || !ticket.isCurrent())
        co_return; // the page is gone, or a newer load owns the state now

    // Both flags are cleared only by the load that is still current. A stale load leaves them for
    // the newer load to clear.
    m_loading = false;
    m_loadingQuestions = false;
    // On failure the previous snapshot and units are dropped, so the count line and units section
    // do not go on showing another source's data.
    if (!loaded) {
        m_snapshot.reset();
        m_units.clear();
        m_error = snapshotFailure;
        refresh();
        co_return;
    }
    const QStringList units = loaded->units();
    HoneycombGameSettings next = m_settings;
    next.questionSource = source.code;
    // The unit selection is reconciled against the units this snapshot actually has, taking the
    // source's lock flag into account.
    next.selectedUnits = Rules::keptUnits(m_settings.selectedUnits, units, source.lockUnits);
    m_snapshot = std::move(loaded);
    m_units = units;
    // The settings are normalised again against the source that was really loaded.
    m_settings = Rules::normalizedForSource(next, source);
    refresh();
}

void HoneycombGameSettingsPage::changeSource(const GameQuestionSource &source)
{
    // Picking the current source again, or any source while a snapshot is loading, does nothing;
    // the source cards are also disabled during a load.
    if (source.code == m_settings.questionSource || m_loadingQuestions)
        return;
    HoneycombGameSettings next = m_settings;
    next.questionSource = source.code;
    // The old unit selection belongs to the previous source, so it is cleared before the new
    // source is loaded.
    next.selectedUnits.clear();
    // The settings switch before the load starts, so the rebuilt content shows the new card as
    // selected while its questions load.
    m_settings = Rules::normalizedForSource(next, source);
    detach(this, loadSource(source));
}

// Stores the settings without validating or saving them, then rebuilds the page. Each handler
// passes a whole edited copy of m_settings.
void HoneycombGameSettingsPage::editSettings(const HoneycombGameSettings &settings)
{
    m_settings = settings;
    refresh();
}

// Writes m_settings for the signed-in user. m_saving is raised for the duration, so the action
// buttons are disabled while the write is pending.
QCoro::Task<> HoneycombGameSettingsPage::save(bool showConfirmation)
{
    const QPointer<HoneycombGameSettingsPage> self(this);
    const QString userId = signedInUserId();
    // With no signed-in user, only a message is shown: nothing is written and m_saving is not
    // touched.
    if (userId.isEmpty()) {
        showMessage(u"لم يتم العثور على المستخدم الحالي."_s);
        co_return;
    }
    m_saving = true;
    refresh();
    bool saved = true;
    HoneycombGameSettingsStore store(m_services.preferences);
    try {
        co_await store.save(userId, m_settings);
    } catch (const std::exception &) {
        saved = false;
    }
    // If the page closed during the write, neither the message nor the reset of m_saving happens.
    if (!self)
        co_return;
    if (!saved)
        showMessage(u"تعذر حفظ إعدادات اللعبة."_s);
    else if (showConfirmation)
        showMessage(u"تم حفظ إعدادات خلية التحدي لهذا الحساب."_s);
    // m_saving is reset after both success and failure, so the buttons are enabled again.
    m_saving = false;
    refresh();
}

QCoro::Task<> HoneycombGameSettingsPage::startGame()
{
    const QPointer<HoneycombGameSettingsPage> self(this);
    // Start is ignored while a save is running, which also covers a click that arrives before the
    // rebuilt buttons are disabled.
    if (m_saving)
        co_return;
    // startRefusal gives a message when the snapshot and settings cannot start a round; the
    // message is shown and nothing is saved or pushed.
    if (const std::optional<QString> refusal = Rules::startRefusal(m_snapshot, m_settings)) {
        showMessage(*refusal);
        co_return;
    }

    // The save here is silent on success. A failed save shows only its error message, and the
    // start still goes ahead, because save() reports no result.
    co_await save(false);
    // Both are checked again because the page may have closed, or the snapshot may have been
    // reset, while the save was awaited.
    if (!self || !m_snapshot)
        co_return;

    HoneycombRoundInputs inputs = Rules::firstRoundInputs(m_settings, *m_snapshot);
    // The source is copied out now so the reload after the match does not depend on m_snapshot,
    // which may change in the meantime.
    const GameQuestionSource source = m_snapshot->source;
    Navigator *navigator = Navigator::of(this);
    // With no navigator or no factory there is no portal, and the start ends without a message.
    QWidget *portal = navigator && m_portalFactory ? m_portalFactory(std::move(inputs)) : nullptr;
    if (!portal)
        co_return;

    // The portal's push completes as soon as the portal gives way to the game screen; the match is over only when
    // the navigator shows this page again.
    PendingResult<bool> shownAgain;
    // If the page is destroyed before it is shown again, the result completes with false, so this
    // coroutine is not left waiting.
    shownAgain.completeWhenDestroyed(this, false);
    // The connection's context is this page, so the lambda cannot run after the page is gone. It
    // completes the result with true when the navigator's current page becomes this page.
    const QMetaObject::Connection watch = connect(navigator, &Navigator::currentPageChanged, this,
                                                  [this, shownAgain](QWidget *page) {
                                                      if (page == this)
                                                          shownAgain.complete(true);
                                                  });
    // The push is not awaited, because it finishes as soon as the portal hands over to the game,
    // long before the match ends.
    detach(this, navigator->push(portal));
    const bool back = co_await shownAgain;
    if (!self || !back)
        co_return;
    // Disconnecting here stops later returns to this page from completing the result again.
    disconnect(watch);
    // Reloads the source the match used, so the snapshot is taken afresh after play.
    co_await loadSource(source);
}

void HoneycombGameSettingsPage::refresh()
{
    // During the initial load no content is built; only the loading view is shown.
    if (m_loading) {
        m_loadState->showLoading();
        Q_EMIT refreshed();
        return;
    }
    // The scroll position is saved before the content is replaced, so rebuilding on every edit
    // does not jump the page back to the top.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // takeWidget releases the old content, so setWidget does not delete it. It is hidden and
    // deleted later instead.
    QWidget *previous = m_scroll->takeWidget();
    m_scroll->setWidget(buildContent());
    m_scroll->widget()->setAutoFillBackground(false); // the page's own background shows through
    if (previous) {
        previous->hide();
        previous->deleteLater(); // a button of the old content may still be delivering its click
    }
    m_loadState->showContent();
    // The position is restored on the next event-loop turn, after the new content has been laid
    // out and has its scroll range. For example, 420 is restored as 420, or clamped if the new
    // content is shorter. The guarded pointer skips this if the scroll area is gone.
    QTimer::singleShot(0, m_scroll, [scroll = QPointer<QScrollArea>(m_scroll), scrolled] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrolled);
    });
    // refreshed() is emitted on both paths, loading view and rebuilt content.
    Q_EMIT refreshed();
}

namespace {

// Builds a card with a bold title over a muted explanation. The body out-parameter receives the
// card's column, so the caller can add widgets below the heading. Fonts and colours come from the
// owner's palette.
QWidget *sectionCard(const QWidget *owner, const QString &title, const QString &explanation, QVBoxLayout *&body)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(owner->palette());
    auto *content = new QWidget;
    body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    QLabel *titleLabel = createPlainLabel(chromeFont(owner, AppFontSize::heading, QFont::Black), tokens.textPrimary,
                                          content);
    titleLabel->setText(title);
    QLabel *explanationLabel = createPlainLabel(chromeFont(owner, AppFontSize::body), tokens.textSecondary, content);
    explanationLabel->setText(explanation);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(titleLabel);
    heading->addWidget(explanationLabel);
    body->addLayout(heading);
    return new AppSectionCard(content, QMargins(sectionPadding, sectionPadding, sectionPadding, sectionPadding));
}

// The label is created without a parent; the layout it is added to reparents it.
QLabel *plainText(const QWidget *owner, const QString &text, const QColor &color, int size = 14,
                  QFont::Weight weight = QFont::Normal)
{
    QLabel *label = createPlainLabel(chromeFont(owner, size, weight), color, nullptr);
    label->setText(text);
    return label;
}

// The note's background mixes the colour with white by the fill amount, and its border is the
// colour at the border alpha; callers pass pairs such as 0.09 and 0.45.
NoteBox *tintedNote(AppIcon icon, const QString &text, const QColor &color, qreal fill, qreal border)
{
    return new NoteBox(icon, text, color, blendOver(color, fill, Qt::white), withAlpha(color, border));
}

} // namespace

// The sections are added in a fixed order. The error card is added first, and only when m_error
// holds a message.
QWidget *HoneycombGameSettingsPage::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(u"settingsContent"_s);
    content->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(16);
    if (m_error)
        layout->addWidget(buildErrorCard());
    layout->addWidget(buildSourceSection());
    layout->addWidget(buildUnitsSection());
    layout->addWidget(buildBoardSection());
    layout->addWidget(buildModeSection());
    layout->addWidget(buildRoundsSection());
    layout->addWidget(buildSoundsSection());
    layout->addWidget(buildActionsCard());
    layout->addStretch(1);
    return content;
}

// The message is set in the danger colour on a card whose background is the danger colour lightly
// blended over the surface colour.
QWidget *HoneycombGameSettingsPage::buildErrorCard() const
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QLabel *text = plainText(this, *m_error, tokens.danger, AppFontSize::bodyLarge, QFont::Bold);
    text->setObjectName(u"errorText"_s);
    auto *card = new AppSectionCard(text, QMargins(sectionPadding, 16, sectionPadding, 16),
                                    blendOver(tokens.danger, 0.06, tokens.surface));
    card->setObjectName(u"errorCard"_s);
    return card;
}

QWidget *HoneycombGameSettingsPage::buildSourceSection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(
        this, u"1. مصدر الأسئلة"_s,
        u"المصادر الإضافية التي يديرها البرنامج لا تظهر هنا إلا عندما تكون متاحة لهذا الحساب."_s, body);
    card->setObjectName(u"sourceSection"_s);

    // The selected source is derived from the source list, the settings and the snapshot together,
    // and may be absent.
    const std::optional<GameQuestionSource> selected = Rules::selectedSource(m_sources, m_settings, m_snapshot);
    // Counts as subject-bound when no source is selected, when the source is a built-in subject
    // source, or when it carries a subject catalogue id. Because the general note requires the
    // opposite, at most one of the two boxes below appears.
    const bool subjectBound = !selected || selected->isBuiltInSubjectSource() || selected->subjectCatalogId;
    if (m_snapshot && m_snapshot->activeSubject && subjectBound) {
        const ActiveUserSubject &subject = *m_snapshot->activeSubject;
        NoteBox *box = new NoteBox(
            AppIcon::school, QStringList{subject.subject, subject.stage, subject.grade, subject.period}.join(u" • "_s),
            tokens.primary, tokens.primarySubtle, QColor());
        box->setObjectName(u"activeSubjectBox"_s);
        body->addWidget(box);
    }
    if (selected && !subjectBound) {
        NoteBox *box = new NoteBox(AppIcon::globe, u"هذا مصدر عام مستقل عن المادة النشطة."_s, tokens.primary,
                                   tokens.primarySubtle, QColor());
        box->setObjectName(u"generalSourceBox"_s);
        body->addWidget(box);
    }

    auto *grid = new QWidget;
    // Up to three cards per row, using threeAcrossWidth as the width threshold, with cardGap
    // between them.
    auto *gridLayout = new ResponsiveCardLayout(threeAcrossWidth, 3, cardGap, grid);
    gridLayout->setObjectName(u"sourceGrid"_s);
    for (const GameQuestionSource &source : std::as_const(m_sources)) {
        // The name is taken from nameAr, and the card falls back to the raw source code when that
        // name is empty.
        auto *sourceCard = new AppSelectionCard(source.nameAr.isEmpty() ? source.code : source.nameAr,
                                                source.description(), sourceIcon(source.code), grid);
        sourceCard->setObjectName(u"source:"_s + source.code);
        sourceCard->setSelected(source.code == m_settings.questionSource);
        // The cards are disabled while a snapshot loads, so changeSource() cannot be reached from
        // them during a load.
        sourceCard->setEnabled(!m_loadingQuestions);
        // The source is captured by value, so the handler keeps its own copy however m_sources
        // changes later.
        connect(sourceCard, &QAbstractButton::clicked, this, [this, source] { changeSource(source); });
        gridLayout->addWidget(sourceCard);
    }
    body->addWidget(grid);

    // Counts the questions that match the selected units, checked against the used-question ids.
    // Without a snapshot both inputs are empty.
    const Rules::QuestionCounts counts = Rules::countQuestions(
        Rules::filteredQuestions(m_snapshot, m_settings.selectedUnits),
        m_snapshot ? m_snapshot->usedQuestionIds : QSet<QString>());
    auto *countRow = new QHBoxLayout;
    countRow->setSpacing(8);
    // The spinner takes the place of the quiz icon while questions load; the count line is still
    // shown.
    if (m_loadingQuestions) {
        countRow->addWidget(busyRing(18));
    } else {
        auto *icon = new QLabel;
        icon->setPixmap(makeAppIcon(AppIcon::quiz, tokens.primary).pixmap(20, 20));
        countRow->addWidget(icon);
    }
    QLabel *countLabel = plainText(this, Rules::countLine(counts), tokens.textPrimary, AppFontSize::body,
                                   QFont::DemiBold);
    countLabel->setObjectName(u"countLine"_s);
    countRow->addWidget(countLabel, 1);
    body->addLayout(countRow);

    // The usage note appears only once a snapshot is loaded and no load is pending. The
    // cloudSynced flag chooses between the success-coloured text and the muted text.
    if (!m_loadingQuestions && m_snapshot) {
        QLabel *note = m_snapshot->cloudSynced
            ? plainText(this, u"سجل عدم التكرار محفوظ لهذا الحساب محليًا وعلى السحابة."_s, tokens.success, 13)
            : plainText(
                this, u"سجل عدم التكرار محفوظ على هذا الجهاز. نفّذ SQL الخاص بـ Batch 40 لتفعيله للحساب عبر الأجهزة."_s,
                tokens.textSecondary, 13);
        note->setObjectName(u"usageLogNote"_s);
        body->addWidget(note);
    }
    return card;
}

QWidget *HoneycombGameSettingsPage::buildUnitsSection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(this, u"2. الوحدات"_s,
                                u"اختر وحدة أو عدة وحدات، أو اترك «الكل» لتستخدم جميع وحدات المصدر الحالي."_s, body);
    card->setObjectName(u"unitsSection"_s);

    const std::optional<GameQuestionSource> selected = Rules::selectedSource(m_sources, m_settings, m_snapshot);
    // While questions load, the section shows only a spinner under its heading.
    if (m_loadingQuestions) {
        body->addWidget(busyRing(24));
        return card;
    }
    // A source with locked units shows a note and no unit chips at all.
    if (selected && selected->lockUnits) {
        QLabel *note = plainText(this,
                                 u"هذا المصدر مستقل عن الوحدات الدراسية، لذلك ستُستخدم جميع أسئلته المتاحة مباشرة."_s,
                                 tokens.textSecondary);
        note->setObjectName(u"unitsNote"_s);
        body->addWidget(note);
        return card;
    }
    if (m_units.isEmpty()) {
        QLabel *note = plainText(this, u"لا توجد وحدات متاحة في المصدر الحالي."_s, tokens.textSecondary);
        note->setObjectName(u"unitsNote"_s);
        body->addWidget(note);
        return card;
    }
    auto *chips = new QWidget;
    auto *flow = new AppFlowLayout(8, 8, chips);
    // An empty selection means all units, so the "all" chip is selected exactly when no unit is
    // chosen.
    auto *all = choiceChip(u"الكل"_s, m_settings.selectedUnits.isEmpty(), chips);
    all->setObjectName(u"unit:*"_s);
    connect(all, &QAbstractButton::clicked, this, [this] {
        // Clicking "all" when it is already in effect returns early and skips a rebuild.
        if (m_settings.selectedUnits.isEmpty())
            return;
        HoneycombGameSettings next = m_settings;
        next.selectedUnits.clear();
        editSettings(next);
    });
    flow->addWidget(all);
    for (const QString &unit : std::as_const(m_units)) {
        auto *chip = choiceChip(unit, m_settings.selectedUnits.contains(unit), chips);
        chip->setObjectName(u"unit:"_s + unit);
        connect(chip, &QAbstractButton::clicked, this, [this, unit] {
            HoneycombGameSettings next = m_settings;
            // toggledUnit adds the unit if it is missing and removes it if it is present, through
            // Rules; the result may become empty, which means all units again.
            next.selectedUnits = Rules::toggledUnit(next.selectedUnits, unit);
            editSettings(next);
        });
        flow->addWidget(chip);
    }
    body->addWidget(chips);
    return card;
}

QWidget *HoneycombGameSettingsPage::buildBoardSection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(
        this, u"3. نوع اللوحة وحجمها"_s,
        u"لوحة الأرقام تعمل مع أي نوع سؤال، ولوحات الحروف تربط السؤال بالحرف الخاص بالخلية. للمصادر التي تجمع العربية والإنجليزية استخدم اللوحة المختلطة."_s,
        body);
    card->setObjectName(u"boardSection"_s);

    // When the selected source forces a board type, a notice explains it and all type cards are
    // disabled. The board type in m_settings is whatever normalisation left there.
    const std::optional<HoneycombBoardType> forced = Rules::forcedBoardType(
        Rules::selectedSource(m_sources, m_settings, m_snapshot));
    if (forced) {
        NoteBox *box = new NoteBox(AppIcon::adminShield,
                                   u"مدير البرنامج حدّد نوع اللوحة لهذا المصدر: "_s + honeycombBoardTypeLabel(*forced)
                                       + u'.',
                                   tokens.primary, tokens.primarySubtle, QColor());
        box->setObjectName(u"forcedBoardBox"_s);
        body->addWidget(box);
    }

    const BoardChoice boards[] = {
        {HoneycombBoardType::numbers, u"كل خلية رقم، والسؤال لا يعتمد على حرف الإجابة."_s},
        {HoneycombBoardType::arabicLetters, u"حروف عربية ظاهرة مع أرقام تخفي حروفًا مرتبطة بالأسئلة."_s},
        {HoneycombBoardType::englishLetters, u"حروف إنجليزية ظاهرة مع أرقام تخفي حروفًا مرتبطة بالأسئلة."_s},
        {HoneycombBoardType::mixedLetters,
         u"حروف عربية وإنجليزية في لوحة واحدة، مناسبة للمصادر التي تجمع مواد باللغتين."_s},
    };
    auto *types = new QWidget;
    auto *typeFlow = new AppFlowLayout(cardGap, cardGap, types);
    for (const BoardChoice &choice : boards) {
        auto *typeCard = new AppSelectionCard(honeycombBoardTypeLabel(choice.type), choice.subtitle,
                                              AppIcon::hexagonGrid, types);
        typeCard->setObjectName(u"boardType:"_s + honeycombName(choice.type));
        // The fixed width makes the flow wrap whole cards instead of stretching them.
        typeCard->setFixedWidth(boardTypeCardWidth);
        typeCard->setSelected(choice.type == m_settings.boardType);
        typeCard->setEnabled(!forced);
        const HoneycombBoardType type = choice.type;
        connect(typeCard, &QAbstractButton::clicked, this, [this, type] {
            HoneycombGameSettings next = m_settings;
            next.boardType = type;
            editSettings(next);
        });
        typeFlow->addWidget(typeCard);
    }
    body->addWidget(types);

    auto *sizes = new QWidget;
    auto *sizeFlow = new AppFlowLayout(8, 8, sizes);
    // One chip per allowed size, labelled through Rules; the chip equal to the current size is
    // shown as selected.
    for (const int size : HoneycombGameSettings::allowedBoardSizes) {
        auto *chip = choiceChip(Rules::boardSizeLabel(size), size == m_settings.boardSize, sizes);
        chip->setObjectName(u"boardSize:"_s + QString::number(size));
        connect(chip, &QAbstractButton::clicked, this, [this, size] {
            HoneycombGameSettings next = m_settings;
            next.boardSize = size;
            editSettings(next);
        });
        sizeFlow->addWidget(chip);
    }
    body->addWidget(sizes);

    // An empty distribution text hides the box. When the distribution was adjusted, the box takes
    // the warning tint instead of the neutral one.
    const QString distribution = Rules::letterDistributionText(m_settings);
    if (!distribution.isEmpty()) {
        NoteBox *box = m_settings.letterDistributionAdjusted()
            ? tintedNote(AppIcon::error, distribution, tokens.warning, 0.09, 0.45)
            : new NoteBox(AppIcon::none, distribution, tokens.textSecondary, tokens.surfaceAlt, tokens.border);
        box->setObjectName(u"distributionBox"_s);
        body->addWidget(box);
    }
    return card;
}

QWidget *HoneycombGameSettingsPage::buildModeSection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(this, u"4. وضع اللعب والوقت"_s,
                                u"الوقت يحدد هنا فقط، أما تشغيل المؤقت وإيقافه فيتم من داخل شاشة اللعب."_s, body);
    card->setObjectName(u"modeSection"_s);

    const ModeChoice modes[] = {
        {HoneycombPlayMode::turns, u"تبدأ الجولة بقرعة، ثم يتناوب الفريقان على اختيار الخلايا."_s},
        {HoneycombPlayMode::fastest, u"يحدد المقدم الفريق الأسرع، ثم يبدأ وقت إجابته داخل البرنامج."_s},
        {HoneycombPlayMode::individual, u"اللاعب يحاول تكوين طريق متصل قبل انتهاء الوقت."_s},
    };
    const AppIcon modeIcons[] = {AppIcon::swapArrows, AppIcon::timer, AppIcon::person};
    auto *grid = new QWidget;
    auto *gridLayout = new ResponsiveCardLayout(threeAcrossWidth, 3, cardGap, grid);
    gridLayout->setObjectName(u"modeGrid"_s);
    for (const ModeChoice &choice : modes) {
        auto *modeCard = new AppSelectionCard(honeycombPlayModeLabel(choice.mode), choice.subtitle,
                                              modeIcons[int(choice.mode)], grid);
        modeCard->setObjectName(u"playMode:"_s + honeycombName(choice.mode));
        modeCard->setSelected(choice.mode == m_settings.playMode);
        const HoneycombPlayMode mode = choice.mode;
        connect(modeCard, &QAbstractButton::clicked, this,
                [this, mode] { editSettings(Rules::withPlayMode(m_settings, mode)); });
        gridLayout->addWidget(modeCard);
    }
    body->addWidget(grid);

    const bool individual = m_settings.playMode == HoneycombPlayMode::individual;
    if (m_settings.playMode == HoneycombPlayMode::fastest) {
        body->addWidget(new NoteBox(
            AppIcon::help,
            u"يحدد المقدم الفريق الأسرع من زري الفريقين. عند خطأ الفريق الأول ينتقل السؤال للفريق الآخر، وإذا أخفق الفريقان يتغير السؤال وتبدأ منافسة الأسرع من جديد."_s,
            tokens.primary, tokens.primarySubtle, QColor()));
    }

    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(12);
    // The time title names the whole round in individual mode and the answer time in the team
    // modes.
    QLabel *timeTitle = plainText(this, individual ? u"مدة الجولة الفردية"_s : u"وقت الإجابة"_s, tokens.textPrimary, 15,
                                  QFont::Bold);
    timeTitle->setObjectName(u"timeTitle"_s);
    timeTitle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *time = new QComboBox;
    time->setObjectName(u"timeSeconds"_s);
    time->setMinimumWidth(160);
    // Each item stores its seconds as item data. The item matching the current value becomes
    // current; if no item matches, the combo keeps the first item added.
    for (const int seconds : HoneycombGameSettings::allowedTimeSeconds) {
        time->addItem(Rules::timeLabel(seconds), seconds);
        if (seconds == m_settings.timeSeconds)
            time->setCurrentIndex(time->count() - 1);
    }
    // The handler is connected after the items are filled, so setting the current index during the
    // fill does not trigger editSettings(). Index -1 is ignored.
    connect(time, &QComboBox::currentIndexChanged, this, [this, time](int index) {
        if (index < 0)
            return;
        HoneycombGameSettings next = m_settings;
        next.timeSeconds = time->itemData(index).toInt();
        editSettings(next);
    });
    timeRow->addWidget(timeTitle);
    timeRow->addWidget(time);
    timeRow->addStretch(1);
    body->addLayout(timeRow);

    if (individual) {
        QLabel *note = plainText(
            this,
            u"يبدأ وقت الجولة تلقائيًا عند اختيار أول خلية، ثم يستمر دون إعادة ضبط حتى اكتمال المسار أو انتهاء الوقت."_s,
            tokens.textSecondary, 13);
        body->addWidget(note);
    }
    return card;
}

QWidget *HoneycombGameSettingsPage::buildRoundsSection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(this, u"5. الجولات والخلايا الذهبية"_s,
                                u"الخلايا الذهبية مخفية في أوضاع الفرق، ولا تظهر حاليًا في الوضع الفردي."_s, body);
    card->setObjectName(u"roundsSection"_s);

    // A bold title over a wrapping row of number chips; choosing the selected chip keeps it.
    const auto choiceBlock = [this, &tokens](const QString &title, const QString &name, QList<int> values, int current,
                                             void (*apply)(HoneycombGameSettings &, int)) {
        auto *block = new QWidget;
        auto *layout = new QVBoxLayout(block);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(plainText(this, title, tokens.textPrimary, AppFontSize::bodyLarge, QFont::Bold));
        auto *chips = new QWidget;
        auto *flow = new AppFlowLayout(8, 8, chips);
        for (const int value : values) {
            auto *chip = choiceChip(QString::number(value), value == current, chips);
            chip->setObjectName(name + u':' + QString::number(value));
            // apply and value are copied into the handler, so each chip writes its own number even
            // after the loop has moved on.
            connect(chip, &QAbstractButton::clicked, this, [this, apply, value] {
                HoneycombGameSettings next = m_settings;
                apply(next, value);
                editSettings(next);
            });
            flow->addWidget(chip);
        }
        layout->addWidget(chips);
        return block;
    };

    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    // Rounds are offered only as 1, 3 or 5; the chip equal to m_settings.rounds is shown as
    // selected.
    row->addWidget(choiceBlock(u"عدد الجولات"_s, u"rounds"_s, {1, 3, 5}, m_settings.rounds,
                               [](HoneycombGameSettings &settings, int value) { settings.rounds = value; }),
                   1);
    const bool individual = m_settings.playMode == HoneycombPlayMode::individual;
    // In individual mode the golden-cell chips are replaced by a note. goldenCellCount itself is
    // left as it is here.
    if (individual) {
        NoteBox *box = new NoteBox(
            AppIcon::none, u"الوضع الفردي: الخلايا الذهبية متوقفة حاليًا. أبقينا التصميم قابلًا لإضافتها مستقبلًا."_s,
            tokens.textSecondary, tokens.surfaceAlt, tokens.border);
        box->setObjectName(u"goldenOffBox"_s);
        row->addWidget(box, 1);
    } else {
        row->addWidget(
            choiceBlock(u"الخلايا الذهبية في كل جولة"_s, u"golden"_s, {0, 1, 2, 3, 4, 5}, m_settings.goldenCellCount,
                        [](HoneycombGameSettings &settings, int value) { settings.goldenCellCount = value; }),
            1);
    }
    body->addLayout(row);

    // The rewards note appears only in team modes with at least one golden cell.
    if (!individual && m_settings.goldenCellCount > 0) {
        NoteBox *box = tintedNote(
            AppIcon::sparkles,
            u"عند اكتشاف خلية ذهبية والإجابة عنها صحيحة: تلوين خلية، أو إزالة خلية للخصم، أو وضع درع متحرك على خلية مملوكة. في نظام الأدوار لا تنهي المكافأة دور الفريق."_s,
            tokens.warning, 0.09, 0.45);
        box->setObjectName(u"goldenRewardsBox"_s);
        body->addWidget(box);
    }
    return card;
}

// Only displays the sound settings read at construction; nothing in this section edits them.
QWidget *HoneycombGameSettingsPage::buildSoundsSection() const
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QVBoxLayout *body = nullptr;
    QWidget *card = sectionCard(
        this, u"6. أصوات اللعبة"_s,
        u"أصبح التحكم في الصوت مركزيًا من إعدادات البرنامج حتى لا تتعارض إعدادات اللعبة مع الإعداد العام."_s, body);
    card->setObjectName(u"soundsSection"_s);

    NoteBox *box = nullptr;
    // Shows both volumes as percents: an effects volume of 0.5 reads "50".
    if (m_soundSettings.enabled) {
        box = tintedNote(AppIcon::speaker,
                         u"أصوات البرنامج مفعلة\nالمؤثرات: "_s + percent(m_soundSettings.effectsVolume)
                             + u"٪  •  دقات المؤقت: "_s + percent(m_soundSettings.timerVolume) + u"٪"_s,
                         tokens.success, 0.08, 0.3);
    } else {
        box = new NoteBox(AppIcon::speakerOff,
                          u"أصوات البرنامج متوقفة\nيمكن تفعيل الصوت وتحديد مستواه من الإعدادات ← الأصوات."_s,
                          tokens.textSecondary, tokens.surfaceAlt, tokens.border);
    }
    box->setObjectName(u"soundsBox"_s);
    body->addWidget(box);
    body->addWidget(plainText(
        this,
        u"لا يوجد مفتاح صوت منفصل داخل خلية التحدي الآن. إعدادات الصوت العامة هي المصدر الوحيد المعتمد لجميع الألعاب."_s,
        tokens.textSecondary, 13));
    return card;
}

QWidget *HoneycombGameSettingsPage::buildActionsCard()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *start = new AppPrimaryButton(u"بدء اللعب"_s, AppIcon::play, buttons);
    start->setObjectName(u"startGame"_s);
    auto *saveButton = new AppSecondaryButton(u"حفظ إعدادات اللعبة"_s, AppIcon::save, buttons);
    saveButton->setObjectName(u"saveSettings"_s);
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(start), static_cast<QAbstractButton *>(saveButton)}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Both buttons are disabled while a save is pending; the next refresh() enables them
        // again.
        button->setEnabled(!m_saving);
        row->addWidget(button, 1);
    }
    // Both actions are detached coroutines. A second start while saving is also refused inside
    // startGame().
    connect(start, &QAbstractButton::clicked, this, [this] { detach(this, startGame()); });
    connect(saveButton, &QAbstractButton::clicked, this, [this] { detach(this, save(true)); });
    auto *card = new AppSectionCard(buttons, QMargins(sectionPadding, 16, sectionPadding, 16), tokens.primarySubtle);
    card->setObjectName(u"actionsCard"_s);
    return card;
}

#include "moc_honeycomb_game_settings_page.cpp"
