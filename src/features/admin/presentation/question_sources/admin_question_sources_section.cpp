/*
 * Shows the question sources as cards under a toolbar, driven entirely by the controller. Each
 * changed() signal runs render, which turns the toolbar buttons on or off, sets the count and lets
 * the load-state stack pick the loading, failure, empty or list page; cards are rebuilt only when
 * the list page is the one chosen. Every click (add, refresh, edit, switch, manage, delete) starts
 * a detached coroutine that opens a dialog or calls a controller write, and the controller's
 * messages are passed to AdminMessages. Each coroutine checks a FlowGuard after every await and
 * stops if the section was destroyed meanwhile.
 */
#include "features/admin/presentation/question_sources/admin_question_sources_section.h"

#include "features/admin/domain/question_source_form.h"
#include "features/admin/presentation/question_sources/question_source_dialog.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An icon and a short text side by side in a small pill.
AppBadge *sourceInfoChip(AppIcon icon, const QString &text, QWidget *parent)
{
    // The chip's colours are read from the parent's palette once, when the chip is made.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *chip = new AppBadge(text, tokens.surfaceAlt, tokens.border, tokens.textPrimary, parent);
    chip->setTextWeight(QFont::DemiBold);
    chip->setIcon(icon, tokens.textSecondary);
    chip->setObjectName(u"sourceInfoChip"_s);
    return chip;
}

// A flat push button whose icon and text share one ink colour; the delete action uses it with the
// danger colour.
QPushButton *textButton(const QString &text, AppIcon icon, QColor ink, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(makeAppIcon(icon, ink));
    button->setIconSize(QSize(18, 18));
    // The palette is copied, changed and set back, so only the ButtonText role differs from the
    // button's inherited palette.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, ink);
    button->setPalette(palette);
    return button;
}

} // namespace

// m_cards keys each card by its source id and builds it from the shown source alone; the subject
// label in ShownSource is not passed to the builder.
AdminQuestionSourcesSection::AdminQuestionSourcesSection(const AdminPagesServices &services, AdminMessages &messages,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_dialogs(services.dialogs)
    , m_now(services.now)
    , m_sourceQuestionsPage(services.sourceQuestionsPage)
    , m_controller(services.backend)
    , m_cards([](const ShownSource &shown) { return shown.source.id; },
              [this](const ShownSource &shown) { return buildSourceCard(shown.source); })
{
    setObjectName(u"adminQuestionSourcesSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    m_addButton = new AppPrimaryButton(u"إضافة مصدر"_s, AppIcon::add, this);
    m_addButton->setObjectName(u"addSource"_s);
    // std::nullopt opens the dialog for a new source; detach lets the click handler return without
    // awaiting the coroutine.
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { detach(this, openSourceDialog(std::nullopt)); });
    m_refreshButton = new AppSecondaryButton(u"تحديث"_s, AppIcon::refresh, this);
    m_refreshButton->setObjectName(u"refreshSources"_s);
    // loadSources is a no-op while a load runs, and render also disables this button during a
    // load.
    connect(m_refreshButton, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.loadSources()); });
    m_count = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textSecondary, this);
    alignToPageDirection(m_count);
    m_count->setObjectName(u"sourcesCount"_s);
    m_count->setWordWrap(false);
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(10);
    toolbar->addWidget(m_addButton);
    toolbar->addWidget(m_refreshButton);
    toolbar->addStretch(1);
    toolbar->addWidget(m_count);

    // One stack holds the four pages (loading, failure, empty, list), and follow() in render shows
    // one of them at a time.
    m_body = new AppLoadStateStack(nullptr, this);
    auto *loading = new QWidget(m_body);
    loading->setObjectName(u"sourcesLoading"_s);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 40, 0, 40);
    loadingLayout->addWidget(new AppSpinner(40, 4, 2, loading), 0, Qt::AlignCenter);
    m_body->setLoadingPage(loading);
    buildSourceError();
    m_body->setEmptyPage(createAdminEmptyCard(AppIcon::source, u"لا توجد مصادر أسئلة بعد"_s, m_body));
    m_list = new QWidget(m_body);
    m_list->setObjectName(u"sourcesList"_s);
    auto *column = new QVBoxLayout(m_list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_body->setContent(m_list);
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.loadSources()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(toolbar);
    layout->addWidget(m_body);

    connect(&m_controller, &AdminQuestionSourcesController::changed, this, &AdminQuestionSourcesSection::render);
    connect(&m_controller, &AdminQuestionSourcesController::message, &messages, &AdminMessages::show);
    // QCoro tasks start at once, so loadSources sets the loading flag and emits changed before its
    // first await; the empty page from this first render is replaced straight away.
    render();
    detach(this, m_controller.loadSources());
}

AdminQuestionSourcesSection::~AdminQuestionSourcesSection() = default;

QWidget *AdminQuestionSourcesSection::bodyView() const
{
    // Whichever of the stack's pages is shown at the moment.
    return m_body->currentPage();
}

void AdminQuestionSourcesSection::render()
{
    // Add waits on a write and refresh waits on a load; the two flags are separate, so refresh
    // stays available during a write.
    m_addButton->setEnabled(!m_controller.isBusy());
    m_refreshButton->setEnabled(!m_controller.isLoading());
    // No number stands beside a list that could not be read.
    m_count->setVisible(m_controller.isListRead());
    // The count is set even while hidden, so it is already right when isListRead turns true.
    m_count->setText(arabicCount(m_controller.sources().size(), ArabicNouns::source()));
    // While the stack shows the loading, failure or empty page the cards are left as they are and
    // rebuilt only when the list comes back.
    if (m_body->follow(m_controller.isLoading(), m_controller.errorText(), m_controller.sources().isEmpty())
        == AppLoadStateStack::State::loaded)
        renderCards();
}

// A card is made again only when what it shows changes; a write that starts or ends only turns the controls on or
// off, so the switch or button whose click started it is never deleted by it.
void AdminQuestionSourcesSection::renderCards()
{
    QList<ShownSource> shown;
    for (const AdminQuestionSource &source : m_controller.sources()) {
        // The subject label is resolved here for each source, so a change in the subjects list
        // alone also changes what a card shows.
        shown.append({source, AdminQuestionSourceLabels::subjectLabel(source.subjectCatalogId,
                                                                      m_controller.subjects())});
    }
    // The cast holds because m_list's layout is the QVBoxLayout set in the constructor.
    m_cards.show(static_cast<QVBoxLayout *>(m_list->layout()), shown);
    const bool busy = m_controller.isBusy();
    // Every button in every card is reached this way, the switch included, since the card is not
    // rebuilt when only the busy flag changes.
    for (QWidget *card : m_cards.widgets()) {
        for (QAbstractButton *action : card->findChildren<QAbstractButton *>())
            action->setEnabled(!busy);
    }
}

void AdminQuestionSourcesSection::buildSourceError()
{
    // The body has no parent until the AppSectionCard below takes it.
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The title heads only a backend that lacks the sources' part; a cut link or a failing server is no set-up.
    auto *head = new QWidget(body);
    head->setObjectName(u"setUpHead"_s);
    auto *icon = new AppIconTile(AppIcon::info, 32, Qt::transparent, tokens.warning, head);
    QLabel *title = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, head);
    alignToPageDirection(title);
    title->setObjectName(u"errorTitle"_s);
    title->setText(u"تهيئة مطلوبة"_s);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(8);
    headRow->addWidget(icon);
    headRow->addWidget(title, 1);
    // The head's visibility is set now and again on each changed(); the connection's context is
    // the head, so it ends with the head.
    head->setVisible(m_controller.isSetUpNeeded());
    connect(&m_controller, &AdminQuestionSourcesController::changed, head,
            [this, head] { head->setVisible(m_controller.isSetUpNeeded()); });
    QLabel *message = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, body);
    alignToPageDirection(message);
    message->setObjectName(u"errorText"_s);
    auto *retry = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, body);
    retry->setObjectName(u"retryButton"_s);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(head);
    layout->addWidget(message);
    layout->addSpacing(4);
    layout->addWidget(retry, 0, Qt::AlignLeading);
    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16), tokens.primarySubtle, m_body);
    // The card's fill follows later theme changes; the other colours here are read once from the
    // palette.
    followTheme(card, [card](const AppThemeTokens &theme) { card->setColor(theme.primarySubtle); });
    card->setObjectName(u"sourcesErrorCard"_s);
    // The stack gets the card together with the label and the retry button it needs for the
    // failure page.
    m_body->setFailurePage(card, message, retry);
}

QWidget *AdminQuestionSourcesSection::buildSourceCard(const AdminQuestionSource &source)
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    // A source coded "general" gets the globe icon; an enabled source gets the primary colours and
    // a stopped one the muted ones, passed as token members rather than colours.
    auto *tile = new AppIconTile(source.code == u"general" ? AppIcon::globe : AppIcon::source, 44,
                                 source.enabled ? &AppThemeTokens::primarySoft : &AppThemeTokens::surfaceAlt,
                                 source.enabled ? &AppThemeTokens::primary : &AppThemeTokens::textMuted, body);
    tile->setObjectName(u"sourceTile"_s);
    QLabel *name = createPlainLabel(chromeFont(this, AppType::label, QFont::Black), tokens.textPrimary, body);
    alignToPageDirection(name);
    name->setObjectName(u"sourceName"_s);
    name->setText(source.nameAr);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(name);
    if (source.isSystem) {
        auto *badge = new AppBadge(u"أساسي"_s, body);
        badge->setObjectName(u"systemBadge"_s);
        nameRow->addWidget(badge);
    }
    nameRow->addStretch(1);
    QLabel *subtitle = createPlainLabel(chromeFont(this, AppTypeOffScale::fineprint), tokens.textSecondary, body);
    alignToPageDirection(subtitle);
    subtitle->setObjectName(u"sourceSubtitle"_s);
    // A blank or whitespace-only English name gives "الرمز: " plus the code; otherwise the English
    // name, a bullet and the code, for example "Physics  •  phys".
    subtitle->setText(source.nameEn.trimmed().isEmpty() ? u"الرمز: "_s + source.code
                                                        : source.nameEn + u"  •  "_s + source.code);
    alignToPageDirection(subtitle);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addLayout(nameRow);
    texts->addWidget(subtitle);
    auto *toggle = new AppSwitch(body);
    toggle->setObjectName(u"sourceSwitch"_s);
    toggle->setAccessibleName(u"المصدر مفعّل"_s);
    toggle->setChecked(source.enabled);
    // The switch shows the stored state: a tap asks for the change, and the reloaded list shows it.
    connect(toggle, &QAbstractButton::clicked, this, [this, source, toggle](bool on) {
        // The click has already flipped the switch, so it is set back to the stored state; if the
        // write fails and the list is unchanged, the card is not rebuilt, and only this reset
        // keeps the switch true.
        toggle->setChecked(source.enabled);
        detach(this, m_controller.toggleSource(source, on));
    });
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(tile, 0, Qt::AlignTop);
    head->addLayout(texts, 1);
    head->addWidget(toggle, 0, Qt::AlignVCenter);

    auto *chips = new AppFlowLayout(8, 8);
    chips->addWidget(
        sourceInfoChip(AppIcon::tune, AdminQuestionSourceLabels::sourceTypeLabel(source.sourceType), body));
    // An aggregate source shows its academic scope, or a note that the scope is incomplete when
    // the label is empty; any other source shows its subject.
    if (source.isAggregate()) {
        const QString scope = source.academicScopeLabel();
        chips->addWidget(sourceInfoChip(AppIcon::school, scope.isEmpty() ? u"نطاق أكاديمي غير مكتمل"_s : scope, body));
    } else {
        chips->addWidget(sourceInfoChip(
            AppIcon::book, AdminQuestionSourceLabels::subjectLabel(source.subjectCatalogId, m_controller.subjects()),
            body));
    }
    chips->addWidget(sourceInfoChip(AppIcon::list, source.lockUnits ? u"الوحدات مقفلة"_s : u"الوحدات متاحة"_s, body));
    chips->addWidget(
        sourceInfoChip(AppIcon::grid, AdminQuestionSourceLabels::forcedBoardLabel(source.forcedBoardType), body));

    auto *actions = new AppFlowLayout(8, 8);
    auto *edit = new AppSecondaryButton(u"تعديل"_s, AppIcon::edit, body);
    edit->setObjectName(u"editSource"_s);
    connect(edit, &QAbstractButton::clicked, this, [this, source] { detach(this, openSourceDialog(source)); });
    actions->addWidget(edit);
    // The manage button appears only for sources that support managed content.
    if (source.supportsManagedContent()) {
        auto *manage = new AppSecondaryButton(u"إدارة الأسئلة"_s, AppIcon::book, body);
        manage->setObjectName(u"manageQuestions"_s);
        connect(manage, &QAbstractButton::clicked, this, [this, source] { detach(this, openSourceQuestions(source)); });
        actions->addWidget(manage);
    }
    // A system source gets no delete button.
    if (!source.isSystem) {
        QPushButton *remove = textButton(u"حذف"_s, AppIcon::cancel, tokens.danger, u"deleteSource"_s, body);
            connect(remove, &QAbstractButton::clicked, this, [this, source] { detach(this, confirmDeleteSource(source)); });
        actions->addWidget(remove);
    }
    auto *state = source.enabled ? new AppBadge(u"مفعّل"_s, body)
                                 : new AppBadge(u"متوقف"_s, tokens.surfaceAlt, tokens.border, tokens.textMuted, body);
    state->setObjectName(u"stateBadge"_s);
    actions->addWidget(state);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(head);
    layout->addLayout(chips);
    layout->addLayout(actions);
    // The card is parented to m_list; m_cards places it in the list's layout.
    auto *card = new AppSectionCard(body, QMargins(18, 16, 18, 16), std::nullopt, m_list);
    card->setObjectName(u"sourceCard"_s);
    return card;
}

QCoro::Task<> AdminQuestionSourcesSection::openSourceDialog(std::optional<AdminQuestionSource> source)
{
    // A write in progress keeps the dialog from opening, matching the disabled buttons.
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const bool editing = source.has_value();
    auto *dialog = new QuestionSourceDialog(source, m_controller.subjects(), m_now, this);
    // The form is copied when the dialog opens, so closing asks before dropping edits only when
    // the form differs from that copy.
    dialog->askBeforeDroppingEdits(m_dialogs, [dialog, opened = dialog->form()] { return dialog->form() != opened; });
    const QPointer<QuestionSourceDialog> dialogGuard(dialog);
    const int answer = co_await m_dialogs.open(dialog);
    // The section is checked first, then the dialog itself, which may have been deleted while it
    // was open.
    if (!guard.alive() || !dialogGuard)
        co_return; // the section, and the dialog with it, is gone
    // Only an accepted dialog gives a result; a rejected one gives std::nullopt and nothing is
    // written.
    const std::optional<AdminQuestionSource> result = answer == QDialog::Accepted ? dialog->result() : std::nullopt;
    // The dialog's parent is the section, so without this delete every opened dialog would stay
    // alive until the section goes.
    delete dialog;
    if (!result)
        co_return;
    // The presence of a source when the dialog opened decides between update and add, whatever the
    // dialog returns.
    if (editing)
        co_await m_controller.updateSource(*result);
    else
        co_await m_controller.addSource(*result);
}

QCoro::Task<> AdminQuestionSourcesSection::confirmDeleteSource(AdminQuestionSource source)
{
    // One question at a time: a second click while the count is read or the question is open asks nothing.
    if (m_controller.isBusy() || m_deletionAsked)
        co_return;
    const FlowGuard guard(this);
    m_deletionAsked = true;
    // The curated questions and their usage go with the source: the question says how many.
    const std::optional<qint64> questions = co_await m_controller.curatedQuestionCount(source);
    if (!guard.alive())
        co_return;
    QString consequence;
    // With no count the text speaks of all curated questions; with a count of 12 it gives the
    // number 12; with 0 no consequence sentence is added.
    if (!questions)
        consequence = u" ستُحذف معه كل أسئلته المنسقة."_s;
    else if (*questions > 0)
        consequence = u" ستُحذف معه أسئلته المنسقة، وعددها "_s + QString::number(*questions) + u"."_s;
    const bool confirmed = co_await m_dialogs.confirm(
        this, u"حذف مصدر الأسئلة"_s,
        u"هل تريد حذف «"_s + source.nameAr + u"»؟"_s + consequence + u" لا يمكن التراجع عن هذه العملية."_s,
        u"حذف"_s, u"إلغاء"_s, AppButtonTone::danger);
    if (!guard.alive())
        co_return;
    // The flag is cleared before the answer is checked, so both answers let the next delete ask
    // again.
    m_deletionAsked = false;
    if (!confirmed)
        co_return;
    // deleteSource checks the busy flag itself and returns at once if a write started meanwhile.
    co_await m_controller.deleteSource(std::move(source));
}

QCoro::Task<> AdminQuestionSourcesSection::openSourceQuestions(AdminQuestionSource source)
{
    Navigator *navigator = Navigator::of(this);
    // Without a navigator above the section or a page factory, the click does nothing.
    if (!navigator || !m_sourceQuestionsPage)
        co_return;
    // The list is not reloaded when the page returns.
    co_await navigator->push(m_sourceQuestionsPage(std::move(source)));
}
