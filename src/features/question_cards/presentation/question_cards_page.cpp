#include "features/question_cards/presentation/question_cards_page.h"

#include "features/question_cards/presentation/add_letter_question_card_page.h"
#include "features/question_cards/presentation/add_number_question_cards_page.h"
#include "features/question_cards/presentation/question_card_tile.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_list_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

AppMessageBar::Kind barKind(QuestionCardsMessage::Kind kind)
{
    return kind == QuestionCardsMessage::Kind::success ? AppMessageBar::Kind::success : AppMessageBar::Kind::error;
}

QStringList tileKey(QuestionCardsTab tab, const QList<QuestionCard> &cards)
{
    QStringList key{QString::number(int(tab))};
    for (const QuestionCard &card : cards)
        key.append(card.id);
    return key;
}

} // namespace

QuestionCardsPage::QuestionCardsPage(QuestionCardPagesServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_state(m_services.backend)
{
    setObjectName(u"questionCards"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *scroll = new AppScrollArea;
    auto *content = new QWidget;
    auto *shell = new AppPageShell(u"بطاقات الأسئلة"_s, u"أنشئ بطاقاتك ونظمها للوصول السريع إلى الأسئلة المناسبة."_s,
                                   scroll, AppIcon::stackedCards, 1180, true, this);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(shell);

    m_creationPanel = new QuestionCardsCreationPanel(content);

    // The tabs above the search field and its two buttons, on one card.
    auto *searchBody = new QWidget;
    m_tabs = new QuestionCardsTabBar(searchBody);
    m_searchField = new QLineEdit(searchBody);
    m_searchField->setObjectName(u"searchField"_s);
    m_searchField->setPlaceholderText(u"ابحث داخل البطاقات بالعنوان أو المحتوى"_s);
    m_searchField->setMinimumHeight(AppButtonBase::buttonHeight);
    m_searchField->addAction(makeAppIcon(AppIcon::search, tokens.textMuted), QLineEdit::LeadingPosition);
    auto *searchButton = new AppPrimaryButton(u"بحث"_s, AppIcon::search, searchBody);
    searchButton->setObjectName(u"searchButton"_s);
    auto *clearButton = new AppSecondaryButton(u"مسح البحث"_s, AppIcon::cancel, searchBody);
    clearButton->setObjectName(u"clearSearchButton"_s);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(10);
    searchRow->addWidget(m_searchField, 1);
    searchRow->addWidget(searchButton);
    searchRow->addWidget(clearButton);
    auto *searchColumn = new QVBoxLayout(searchBody);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(14);
    searchColumn->addWidget(m_tabs);
    searchColumn->addLayout(searchRow);
    auto *searchCard = new AppSectionCard(searchBody, QMargins(16, 16, 16, 16), std::nullopt, content);

    m_header = new QWidget(content);
    auto *headerTitle = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary, m_header);
    headerTitle->setText(u"البطاقات المحفوظة"_s);
    m_countLabel = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.primary, m_header);
    m_countLabel->setObjectName(u"cardCount"_s);
    followTheme(m_header, [count = m_countLabel](const AppThemeTokens &theme) { setLabelColor(count, theme.primary); });
    m_countLabel->setWordWrap(false);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(4, 0, 4, 0);
    headerRow->addWidget(headerTitle, 1);
    headerRow->addWidget(m_countLabel);

    m_spinner = new AppSpinner(44, 4, 4, content);
    m_spinner->setObjectName(u"loadingIndicator"_s);

    m_errorLabel = createPlainLabel(chromeFont(this, AppType::label, QFont::DemiBold), tokens.danger, nullptr);
    m_errorLabel->setObjectName(u"errorText"_s);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    // A failed read is told as such, never as an empty list, and can be read again from here.
    auto *errorBody = new QWidget;
    m_errorLabel->setParent(errorBody);
    m_retryButton = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, errorBody);
    m_retryButton->setObjectName(u"retryButton"_s);
    auto *errorColumn = new QVBoxLayout(errorBody);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(12);
    errorColumn->addWidget(m_errorLabel);
    errorColumn->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    m_errorCard = new AppSectionCard(errorBody, QMargins(24, 28, 24, 28), std::nullopt, content);
    connect(m_retryButton, &QAbstractButton::clicked, this, [this] { detach(this, m_state.load()); });

    auto *emptyBody = new QWidget;
    auto *emptyIcon = new QLabel(emptyBody);
    emptyIcon->setPixmap(makeAppIcon(AppIcon::stackedCards, tokens.textMuted).pixmap(48, 48));
    emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyLabel = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textSecondary, emptyBody);
    m_emptyLabel->setObjectName(u"emptyText"_s);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    auto *emptyColumn = new QVBoxLayout(emptyBody);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->setSpacing(12);
    emptyColumn->addWidget(emptyIcon);
    emptyColumn->addWidget(m_emptyLabel);
    m_emptyState = new AppSectionCard(emptyBody, QMargins(24, 32, 24, 32), std::nullopt, content);

    m_grid = new AppColumnGrid(twoColumnsFrom, 2, 14, content);
    m_grid->setObjectName(u"cardGrid"_s);
    m_rebuildTimer = new QTimer(this);
    m_rebuildTimer->setSingleShot(true);
    m_rebuildTimer->setInterval(0);
    connect(m_rebuildTimer, &QTimer::timeout, this, [this] {
        const QList<QuestionCard> cards = cardsShown();
        rebuildTiles(cards, tileKey(m_state.tab(), cards));
        renderCardArea();
    });
    m_waitingTilesTimer = new QTimer(this);
    m_waitingTilesTimer->setSingleShot(true);
    connect(m_waitingTilesTimer, &QTimer::timeout, this, &QuestionCardsPage::addWaitingTiles);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 16, 4, 24);
    column->setSpacing(16);
    column->addWidget(m_creationPanel);
    column->addWidget(searchCard);
    column->addWidget(m_header);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_errorCard);
    column->addWidget(m_emptyState);
    column->addWidget(m_grid);
    column->addStretch(1);
    scroll->setWidget(content);
    // The cards stand on the page's own background; setWidget() turned the fill on.
    content->setAutoFillBackground(false);
    // Neither paints anything of its own: grown by the tiles that come below the fold, they need not repaint the
    // tiles on screen at every turn (the tiles that move repaint themselves).
    content->setAttribute(Qt::WA_StaticContents);
    m_grid->setAttribute(Qt::WA_StaticContents);

    connect(&m_state, &QuestionCardsPageState::changed, this, &QuestionCardsPage::render);
    connect(&m_state, &QuestionCardsPageState::messageRequested, this, [this](const QuestionCardsMessage &message) {
        AppMessageBar::of(this)->showMessage(message.text, barKind(message.kind), message.duration);
    });
    // A creation page left while it saved: its outcome shows on the page the teacher is on now, and the list
    // reloads, so the cards made are not made again.
    connect(&m_state.controller().creations(), &QuestionCardCreations::creationEndedAfterLeaving, this,
            [this](const QuestionCardsMessage &outcome) {
                tellOnPageShown(outcome);
                const bool outcomeUnknown = m_state.controller().creations().takeOutcomeUnknown();
                if (outcome.kind == QuestionCardsMessage::Kind::success || outcomeUnknown)
                    detach(this, m_state.load());
            });
    // Cards the teacher was told may have been made show on the list: that word is replaced by what was made, where
    // it was said.
    connect(&m_state.controller().creations(), &QuestionCardCreations::madeRunShown, this,
            &QuestionCardsPage::tellOnPageShown);
    connect(m_creationPanel, &QuestionCardsCreationPanel::numberedRequested, this,
            [this] { detach(this, openCreation(true)); });
    connect(m_creationPanel, &QuestionCardsCreationPanel::letterRequested, this,
            [this] { detach(this, openCreation(false)); });
    connect(m_tabs, &QuestionCardsTabBar::tabRequested, this,
            [this](QuestionCardsTab tab) { detach(this, m_state.selectTab(tab)); });
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString &text) { m_state.setSearchText(text); });
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { detach(this, load()); });
    connect(searchButton, &QAbstractButton::clicked, this, [this] { detach(this, load()); });
    connect(clearButton, &QAbstractButton::clicked, this, [this] { detach(this, m_state.clearSearch()); });

    render();
    detach(this, load());
}

QuestionCardsPage::~QuestionCardsPage() = default;

void QuestionCardsPage::render()
{
    m_creationPanel->setVisible(m_state.offersOwnCardActions());
    m_tabs->setCurrent(m_state.tab());
    if (m_searchField->text() != m_state.searchText())
        m_searchField->setText(m_state.searchText());

    const QuestionCardsController &controller = m_state.controller();
    m_header->setVisible(!controller.isLoading() && !controller.errorMessage());
    m_countLabel->setText(arabicCount(controller.cards().size(), ArabicNouns::card()));
    renderCardArea();
}

QList<QuestionCard> QuestionCardsPage::cardsShown() const
{
    const QuestionCardsController &controller = m_state.controller();
    if (controller.isLoading() || controller.errorMessage())
        return {};
    return m_state.cardsOnScreen();
}

void QuestionCardsPage::renderCardArea()
{
    const QuestionCardsController &controller = m_state.controller();
    const bool loading = controller.isLoading();
    const bool failed = !loading && controller.errorMessage();
    const QList<QuestionCard> cards = cardsShown();
    m_spinner->setVisible(loading);
    m_errorCard->setVisible(failed);
    if (failed) {
        m_errorLabel->setText(*controller.errorMessage());
        m_retryButton->setVisible(controller.isReadFailure());
    }
    m_emptyState->setVisible(!loading && !failed && cards.isEmpty());
    m_emptyLabel->setText(m_state.emptyText());

    QStringList key = tileKey(m_state.tab(), cards);
    if (key != m_tileKey) {
        // At the next turn of the event loop, with the spinner until then: the reads this change starts (the cards'
        // counts) go out first instead of waiting for the tiles.
        m_spinner->setVisible(loading || !cards.isEmpty());
        if (!m_rebuildTimer->isActive())
            m_rebuildTimer->start();
        return;
    }
    m_rebuildTimer->stop();
    for (QuestionCardTile *tile : std::as_const(m_tiles))
        tile->setQuestionCount(m_state.questionCount(tile->cardId()));
    scheduleWaitingTiles();
}

namespace {

// The fold of a common screen lies within the first four rows of two; the tiles below come in the turns of the event
// loop that follow, so the first screenful shows without waiting for a list of hundreds.
constexpr qsizetype tilesAtOnce = 8;
// The tiles below are made and shown for this long at each turn (at least one), then laid out together: the window
// keeps painting while hundreds are built, on a slow machine as on a fast one.
constexpr std::chrono::milliseconds tilesTimePerTurn{8};
// The tiles below the fold are built once the counts are read, or after this wait on a slow link: built sooner, they
// would hold up the answers of those reads.
constexpr std::chrono::milliseconds waitForCounts{500};

} // namespace

void QuestionCardsPage::rebuildTiles(const QList<QuestionCard> &cards, QStringList key)
{
    m_tileKey = std::move(key);
    m_tiles.clear();
    m_cardsWaiting = cards.mid(tilesAtOnce);
    m_waitingTilesTimer->stop();
    // Added one by one to a grid on screen, every tile would lay the whole window out again.
    m_grid->setVisible(false);
    QList<QWidget *> tiles;
    for (const QuestionCard &card : cards.first(std::min(cards.size(), tilesAtOnce)))
        tiles.append(makeTile(card));
    m_grid->setWidgets(std::move(tiles));
    m_grid->setVisible(!cards.isEmpty());
    scheduleWaitingTiles();
}

void QuestionCardsPage::scheduleWaitingTiles()
{
    if (m_cardsWaiting.isEmpty())
        return;
    const auto reading = [this](const QString &cardId) {
        return m_state.questionCount(cardId).status == CardQuestionCount::Status::reading;
    };
    const auto tileReading = [&](const QuestionCardTile *tile) { return reading(tile->cardId()); };
    const auto cardReading = [&](const QuestionCard &card) { return reading(card.id); };
    const bool countsComing = std::ranges::any_of(m_tiles, tileReading)
        || std::ranges::any_of(m_cardsWaiting, cardReading);
    const std::chrono::milliseconds wait = countsComing ? waitForCounts : std::chrono::milliseconds(0);
    if (!m_waitingTilesTimer->isActive() || m_waitingTilesTimer->remainingTimeAsDuration() > wait)
        m_waitingTilesTimer->start(wait);
}

QuestionCardTile *QuestionCardsPage::makeTile(const QuestionCard &card)
{
    auto *tile = new QuestionCardTile(card, m_state.questionCount(card.id), m_state.offersOwnCardActions(), m_grid);
    connect(tile, &QuestionCardTile::detailsRequested, this, [this, card] { detach(this, openCard(card, false)); });
    connect(tile, &QuestionCardTile::printRequested, this, [this, card] { detach(this, openCard(card, true)); });
    connect(tile, &QuestionCardTile::deleteRequested, this, [this, card] { detach(this, confirmDelete(card)); });
    m_tiles.append(tile);
    return tile;
}

void QuestionCardsPage::addWaitingTiles()
{
    QElapsedTimer turn;
    turn.start();
    qsizetype made = 0;
    m_grid->addWidgets([&]() -> QWidget * {
        if (made == m_cardsWaiting.size() || (made > 0 && turn.elapsed() >= tilesTimePerTurn.count()))
            return nullptr;
        return makeTile(m_cardsWaiting.at(made++));
    });
    m_cardsWaiting.remove(0, made);
    if (!m_cardsWaiting.isEmpty())
        m_waitingTilesTimer->start(0);
}

void QuestionCardsPage::tellOnPageShown(const QuestionCardsMessage &outcome)
{
    Navigator *navigator = Navigator::of(this);
    QWidget *shown = navigator && navigator->currentPage() ? navigator->currentPage() : this;
    AppMessageBar::of(shown)->showMessage(outcome.text, barKind(outcome.kind), outcome.duration);
}

QCoro::Task<> QuestionCardsPage::load()
{
    m_state.setSearchText(m_searchField->text());
    co_await m_state.load();
}

QCoro::Task<> QuestionCardsPage::confirmDelete(QuestionCard card)
{
    const FlowGuard guard(this);
    const QString message = u"هل تريد حذف البطاقة \""_s + card.title
        + u"\"؟\nسيتم حذف البطاقة وعناصرها المرتبطة بها."_s;
    const bool confirmed = co_await m_services.dialogs.confirm(this, u"حذف البطاقة"_s, message, u"حذف"_s, u"إلغاء"_s,
                                                               AppButtonTone::danger);
    if (!guard.alive() || !confirmed)
        co_return;
    co_await m_state.deleteCard(card.id);
}

QCoro::Task<> QuestionCardsPage::openCard(QuestionCard card, bool printOnOpen)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !m_services.cardPage)
        co_return;
    // Its answer is not used, and coming back does not load again.
    co_await navigator->push(m_services.cardPage(std::move(card), m_state.controller(), printOnOpen));
}

QCoro::Task<> QuestionCardsPage::openCreation(bool numbered)
{
    const FlowGuard guard(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QWidget *page = numbered ? static_cast<QWidget *>(new AddNumberQuestionCardsPage(m_state.controller(), m_services.dialogs))
                             : static_cast<QWidget *>(new AddLetterQuestionCardPage(m_state.controller()));
    const QVariant answer = co_await navigator->push(page);
    if (!guard.alive())
        co_return;
    // Cards whose making was not confirmed may exist: the list shows what is stored before the teacher makes more.
    const bool outcomeUnknown = m_state.controller().creations().takeOutcomeUnknown();
    if (answer != QVariant(true) && !outcomeUnknown)
        co_return;
    co_await m_state.load();
}
