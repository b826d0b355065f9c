/*
 * Lays out the review panel and drives it from a QuestionReviewController it owns. The panel has
 * counter chips, a toolbar with search, status and subject filters, and a load-state stack that
 * switches between spinner, error, empty and card-list pages. Toolbar edits go straight to the
 * controller's setters. Every changed() runs render(), which rewrites counters, menus, the body
 * page and the enabled state of card buttons from the controller. A listChanged() first records
 * which reports are on screen and clears the cards, so the next render rebuilds them through
 * buildCard() and scrolls back to that place. Card actions start coroutine flows that ask for a
 * note or a confirmation in a dialog and then hand the result to the controller. After each await,
 * a flow stops if the panel is gone.
 */
#include "features/moderation/presentation/question_review_panel.h"

#include "features/moderation/domain/review_snapshot.h"
#include "features/moderation/presentation/review_card_list.h"
#include "features/moderation/presentation/review_counter_chip.h"
#include "features/moderation/presentation/review_dialogs.h"
#include "features/moderation/presentation/review_report_card.h"
#include "features/moderation/presentation/review_toolbar.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_button_base.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The width fittedText() shortens subject names to in the menu. The full name stays as the item's
// data and tooltip, so filtering never uses the shortened text.
constexpr int subjectTextWidth = 190;

} // namespace

QuestionReviewPanel::QuestionReviewPanel(ModerationPagesServices services, ModerationAccessSnapshot access,
                                         std::function<void(const QString &text, ReviewMessageKind kind)> messages,
                                         QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_messages(std::move(messages))
    , m_controller(services.backend, std::move(access))
{
    setObjectName(u"questionReviewPanel"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *counters = new QWidget(this);
    counters->setObjectName(u"counters"_s);
    m_counters = counters;
    auto *countersLayout = new AppFlowLayout(8, 8, counters);
    countersLayout->setContentsMargins(0, 0, 0, 0);
    m_openCounter = createReviewChip(tokens.primary, counters);
    m_openCounter->setObjectName(u"openCounter"_s);
    // Only the open chip is given a theme follower. The other three keep the ink taken from the
    // palette at construction.
    followTheme(counters,
                [chip = m_openCounter](const AppThemeTokens &theme) { setReviewChipInk(chip, theme.primary); });
    m_awaitingCounter = createReviewChip(tokens.warning, counters);
    m_awaitingCounter->setObjectName(u"awaitingReviewCounter"_s);
    m_needsChangesCounter = createReviewChip(tokens.danger, counters);
    m_needsChangesCounter->setObjectName(u"needsChangesCounter"_s);
    m_closedCounter = createReviewChip(tokens.textSecondary, counters);
    m_closedCounter->setObjectName(u"closedCounter"_s);
    for (QWidget *chip : {m_openCounter, m_awaitingCounter, m_needsChangesCounter, m_closedCounter})
        countersLayout->addWidget(chip);

    // The stack holds a loading, a failure, an empty and a content page. renderBody() picks among
    // them through follow().
    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setObjectName(u"queueArea"_s);

    auto *loading = new QWidget;
    auto *spinner = new AppSpinner(44, 4, 4, loading);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    m_body->setLoadingPage(loading);

    // The error card scrolls, so that a low box still reaches its retry button.
    auto *errorBody = new QWidget;
    QLabel *errorText = createPlainLabel(chromeFont(this, AppType::body), tokens.danger, errorBody);
    alignToPageDirection(errorText);
    errorText->setObjectName(u"errorText"_s);
    auto *retry = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, errorBody);
    retry->setObjectName(u"retryButton"_s);
    auto *errorLayout = new QVBoxLayout(errorBody);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(12);
    errorLayout->addWidget(errorText);
    errorLayout->addWidget(retry, 0, Qt::AlignLeading);
    auto *errorScroll = new AppScrollArea;
    auto *errorHolder = new QWidget;
    auto *errorHolderLayout = new QVBoxLayout(errorHolder);
    errorHolderLayout->setContentsMargins(4, 4, 4, 4);
    errorHolderLayout->addWidget(new AppSectionCard(errorBody, QMargins(20, 18, 20, 18)));
    errorHolderLayout->addStretch(1);
    errorScroll->setWidget(errorHolder);
    errorHolder->setAutoFillBackground(false);
    // The failure page is registered together with the label that receives the error sentence and
    // the retry button.
    m_body->setFailurePage(errorScroll, errorText, retry);

    auto *empty = new QWidget;
    auto *emptyBody = new QWidget;
    auto *emptyIcon = new QLabel(emptyBody);
    emptyIcon->setPixmap(makeAppIcon(AppIcon::checklist, tokens.textMuted).pixmap(48, 48));
    emptyIcon->setAlignment(Qt::AlignCenter);
    QLabel *emptyText = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, emptyBody);
    alignToPageDirection(emptyText);
    emptyText->setObjectName(u"emptyText"_s);
    // One line: a centred card takes its width from the text, which wrapped would be cut short.
    emptyText->setWordWrap(false);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setText(u"لا توجد بلاغات ضمن نطاق صلاحيتك"_s);
    auto *emptyBodyLayout = new QVBoxLayout(emptyBody);
    emptyBodyLayout->setContentsMargins(0, 0, 0, 0);
    emptyBodyLayout->setSpacing(12);
    emptyBodyLayout->addWidget(emptyIcon);
    emptyBodyLayout->addWidget(emptyText);
    auto *emptyCard = new AppSectionCard(emptyBody, QMargins(36, 26, 36, 26));
    emptyCard->setObjectName(u"emptyState"_s);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptyCard, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_body->setEmptyPage(empty);

    // A row key is a position in the controller's reports(). buildCard() reads the report at that
    // position to make the row's card.
    m_cardList = new ReviewCardList([this](qsizetype index) { return buildCard(index); });
    m_cardList->setObjectName(u"reportList"_s);
    m_body->setContent(m_cardList);

    auto *toolbar = new ReviewToolbar(this);
    m_search = toolbar->search();
    m_statusMenu = toolbar->statusMenu();
    m_subjectMenu = toolbar->subjectMenu();
    m_refreshButton = toolbar->refreshButton();
    m_countLabel = toolbar->countLabel();
    // Search is applied on every keystroke. The menus use activated, which fires only on a user's
    // choice, so renderMenus() setting their index does not call back into the controller.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.setSearch(text); });
    connect(m_statusMenu, &QComboBox::activated, this,
            [this](int index) { m_controller.setStatusFilter(m_statusMenu->itemData(index).toString()); });
    connect(m_subjectMenu, &QComboBox::activated, this,
            [this](int index) { m_controller.setSubjectFilter(m_subjectMenu->itemData(index).toString()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(counters);
    layout->addWidget(toolbar);
    layout->addWidget(m_body, 1);

    // Runs before the changed() of the same step. It collects the report ids of the cards on
    // screen, top first, before clear() drops the cards.
    connect(&m_controller, &QuestionReviewController::listChanged, this, [this] {
        // A reload (after a decision, a refresh) leaves the reviewer where they were, not at the top of the queue.
        KeptPlace place;
        for (const qsizetype key : m_cardList->shownRows()) {
            // Rows whose card was never built give no id.
            if (const QWidget *card = m_cardList->cards().value(key))
                place.reportIds.append(card->property("reportId").toString()); // the card's own mark
        }
        if (!place.reportIds.isEmpty())
            place.position = m_cardList->rows().indexOf(m_cardList->shownRows().first());
        // A place at position 0 is not kept, because a rebuilt list starts at the top anyway. For
        // example, a top shown row third in rows gives position 2 and is kept.
        m_keptPlace = place.position > 0 ? std::optional<KeptPlace>(place) : std::nullopt;
        m_cardList->clear();
    });
    connect(&m_controller, &QuestionReviewController::changed, this, &QuestionReviewPanel::render);
    connect(&m_controller, &QuestionReviewController::message, this, &QuestionReviewPanel::showMessage);
    // Refresh and retry both start a new load. The controller's LatestRequest lets the newest load
    // own the queue.
    connect(m_refreshButton, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.load()); });
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.load()); });

    // The first render shows the controller's starting state, which is loading, before the first
    // load begins.
    render();
    detach(this, m_controller.load());
}

QuestionReviewPanel::~QuestionReviewPanel() = default;

// Rewrites everything from the controller on each changed(), whatever changed. This keeps the view
// consistent at the cost of repeating the work.
void QuestionReviewPanel::render()
{
    const ReviewCounters &counters = m_controller.counters();
    m_openCounter->setText(reviewCountText(u"مفتوحة"_s, counters.open));
    m_awaitingCounter->setText(reviewCountText(u"بانتظار مراجعة"_s, counters.awaitingReview));
    m_needsChangesCounter->setText(reviewCountText(u"تحتاج تعديل"_s, counters.needsChanges));
    m_closedCounter->setText(reviewCountText(u"مغلقة"_s, counters.closed));
    // Refresh stays disabled while a load runs.
    m_refreshButton->setEnabled(!m_controller.isLoading());
    m_countLabel->setText(m_controller.countText());
    // No number stands beside a queue that could not be read.
    m_counters->setVisible(m_controller.isListRead());
    m_countLabel->setVisible(m_controller.isListRead());
    renderMenus();
    renderBody();
    renderBusy();
}

// Signal blockers silence each menu's own change signals while its index is set from the
// controller's filter.
void QuestionReviewPanel::renderMenus()
{
    const ReviewFilter &filter = m_controller.filter();
    {
        const QSignalBlocker blocker(m_statusMenu);
        // findData() gives -1 for a status that is not listed, and qMax turns that into the first
        // item.
        m_statusMenu->setCurrentIndex(qMax(0, m_statusMenu->findData(filter.status)));
    }
    const QSignalBlocker blocker(m_subjectMenu);
    // The menu is cleared and refilled only when the controller's subject list differs from what
    // is listed. A search or status change therefore leaves the subject menu alone.
    if (m_listedSubjects != m_controller.subjects()) {
        m_listedSubjects = m_controller.subjects();
        m_subjectMenu->clear();
        // The first item carries reviewAllSubjects as its data, so choosing it sends that value to
        // setSubjectFilter().
        m_subjectMenu->addItem(u"كل المواد"_s, reviewAllSubjects);
        for (const QString &subject : std::as_const(m_listedSubjects)) {
            m_subjectMenu->addItem(fittedText(m_subjectMenu->font(), subject, subjectTextWidth), subject);
            m_subjectMenu->setItemData(m_subjectMenu->count() - 1, subject, Qt::ToolTipRole);
        }
    }
    // A subject no longer listed shows as all subjects.
    m_subjectMenu->setCurrentIndex(qMax(0, m_subjectMenu->findData(filter.subject)));
}

// follow() picks the page from three inputs: loading, the error text, and whether any report
// passes the filters. Cards are set only when the loaded page is chosen.
void QuestionReviewPanel::renderBody()
{
    const AppLoadStateStack::State state = m_body->follow(m_controller.isLoading(), m_controller.errorText(),
                                                          m_controller.passing().isEmpty());
    // Emptying the rows leaves no old cards behind the empty page.
    if (state == AppLoadStateStack::State::empty)
        m_cardList->setRows({});
    if (state != AppLoadStateStack::State::loaded)
        return;
    m_cardList->setRows(m_controller.passing());
    // std::exchange uses up the kept place, so a later filter change does not jump back to it.
    if (const std::optional<KeptPlace> place = std::exchange(m_keptPlace, std::nullopt)) {
        const QList<qsizetype> &rows = m_controller.passing();
        qsizetype keep = -1;
        // Ids are tried in screen order, and the first one still among the passing rows wins. For
        // example: A and B were on screen, A no longer passes, B does, so B's row is shown.
        for (const QString &id : place->reportIds) {
            const auto listed = std::find_if(rows.cbegin(), rows.cend(), [this, &id](qsizetype key) {
                return m_controller.reports().at(key).id == id;
            });
            if (listed != rows.cend()) {
                keep = *listed;
                break;
            }
        }
        // The report in view was closed and left the list: the one that took its place.
        if (keep < 0)
            keep = rows.at(qMin(place->position, rows.size() - 1));
        m_cardList->showRow(keep);
    }
}

// While the controller is busy, every card button is disabled except those whose whileBusy
// property is true. A button without that property reads false and is also disabled. Buttons are
// enabled again when busy ends.
void QuestionReviewPanel::renderBusy()
{
    const bool busy = m_controller.isBusy();
    for (QWidget *card : m_cardList->cards()) {
        for (QAbstractButton *button : card->findChildren<QAbstractButton *>()) {
            if (button->property("whileBusy").toBool() == false)
                button->setEnabled(!busy);
        }
    }
}

// Looks the report up by id and asks the list to show its row, returning what showRow() gives.
// Returns null when no loaded report has that id.
QWidget *QuestionReviewPanel::cardOf(const QString &reportId)
{
    const QList<QuestionReport> &reports = m_controller.reports();
    for (qsizetype i = 0; i < reports.size(); ++i) {
        if (reports.at(i).id == reportId)
            return m_cardList->showRow(i);
    }
    return nullptr;
}

// Each request captures the report id rather than the row index, because a reload can move or drop
// the report before the button is pressed. The busy flag is passed so a card built during a write
// starts with matching buttons.
QWidget *QuestionReviewPanel::buildCard(qsizetype index)
{
    const QuestionReport &report = m_controller.reports().at(index);
    const QString id = report.id;
    ReviewCardRequests requests;
    requests.review = [this, id](ReviewDecision decision, bool curated) { detach(this, review(id, decision, curated)); };
    requests.selfOverride = [this, id] { detach(this, selfOverride(id)); };
    requests.message = [this, id] { detach(this, sendMessage(id)); };
    requests.history = [this, id] { detach(this, showHistory(id)); };
    return createReviewReportCard(report, m_controller.actionsFor(report), m_controller.isBusy(), requests, this);
}

// A messages callback given to the constructor takes every message. Otherwise the nearest message
// bar shows it: done as success, anything else as an error. Uncertain outcomes stay until the user
// closes them.
void QuestionReviewPanel::showMessage(const QString &text, ReviewMessageKind kind)
{
    if (m_messages) {
        m_messages(text, kind);
        return;
    }
    AppMessageBar::of(this)->showMessage(
        text, kind == ReviewMessageKind::done ? AppMessageBar::Kind::success : AppMessageBar::Kind::error,
        kind == ReviewMessageKind::uncertain ? AppMessageBar::untilClosed : AppMessageBar::defaultDuration);
}

// Opens a note dialog and waits for it to close. Returns the dialog's note, or nothing if the
// dialog was destroyed or the panel died while it was open. The dialog is told to ask before
// dropping edits whenever holdsANote() is true.
QCoro::Task<std::optional<QString>> QuestionReviewPanel::askNote(ReviewNoteRequest request)
{
    const FlowGuard guard(this);
    // The QPointer turns null if the dialog is destroyed during the await, so the reads below
    // check it first.
    const QPointer<ReviewNoteDialog> dialog = new ReviewNoteDialog(std::move(request), this);
    dialog->askBeforeDroppingEdits(m_services.dialogs, [note = dialog.data()] { return note->holdsANote(); });
    co_await m_services.dialogs.open(dialog);
    std::optional<QString> note;
    if (dialog) {
        note = dialog->note();
        dialog->deleteLater();
    }
    if (!guard.alive())
        co_return std::nullopt;
    co_return note;
}

QCoro::Task<> QuestionReviewPanel::review(QString reportId, ReviewDecision decision, bool curatedQuestion)
{
    // A click while a write runs opens no dialog.
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const std::optional<QString> note = co_await askNote(reviewNoteRequest(decision, curatedQuestion));
    // No note means the dialog was dismissed, and no decision is sent. An empty note still goes
    // through here.
    if (!guard.alive() || !note)
        co_return;
    co_await m_controller.review(reportId, decision, *note);
}

QCoro::Task<> QuestionReviewPanel::sendMessage(QString reportId)
{
    const FlowGuard guard(this);
    const std::optional<QString> note = co_await askNote(reviewerMessageRequest());
    // An empty message is not sent, unlike an empty review note.
    if (!guard.alive() || !note || note->isEmpty())
        co_return;
    co_await m_controller.sendMessage(reportId, *note);
}

// Passes three gates in order: the controller's eligibility check, a non-empty reason, then an
// explicit confirmation. Any refusal or dismissal ends the flow with no write.
QCoro::Task<> QuestionReviewPanel::selfOverride(QString reportId)
{
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const bool eligible = co_await m_controller.checkSelfOverride(reportId);
    if (!guard.alive() || !eligible)
        co_return;
    const std::optional<QString> reason = co_await askNote(selfOverrideReasonRequest());
    if (!guard.alive() || !reason || reason->isEmpty())
        co_return;
    const bool confirmed = co_await m_services.dialogs.confirm(
        this, u"تأكيد الاعتماد الاستثنائي"_s,
        u"أنت صاحب هذا السؤال. يسمح بهذا الإجراء للمدير الأعلى فقط عند عدم وجود مراجع مؤهل آخر، وسيُحفظ السبب في "
        u"سجل المراجعة. هل تريد المتابعة؟"_s,
        u"اعتماد استثنائي"_s, u"إلغاء"_s);
    if (!guard.alive() || !confirmed)
        co_return;
    co_await m_controller.selfOverride(reportId, *reason);
}

// Reads the history first and opens the dialog only when events came back. On a failed read, the
// controller has already shown a message.
QCoro::Task<> QuestionReviewPanel::showHistory(QString reportId)
{
    const FlowGuard guard(this);
    const std::optional<QList<QuestionModerationEvent>> events = co_await m_controller.loadHistory(reportId);
    if (!guard.alive() || !events)
        co_return;
    const QPointer<ReviewHistoryDialog> dialog = new ReviewHistoryDialog(*events, this);
    co_await m_services.dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
}
