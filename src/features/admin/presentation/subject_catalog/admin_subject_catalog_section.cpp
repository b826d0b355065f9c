/*
 * Builds the subject catalog section: a toolbar (search field, status filter, add and refresh
 * buttons, count label) above a load-state stack whose content page holds the entry cards and a
 * pager. Every user action goes to the controller, and each changed() it emits runs render(),
 * which sets every widget from the controller's state and lets the stack choose the loading,
 * failure, empty or content page. Only when the content page is chosen are the cards, the pager
 * and the scroll place updated. Editing and deleting run as detached coroutines that open dialogs
 * through the presenter and check a FlowGuard after each await, so they stop once the section is
 * destroyed.
 */
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_section.h"

#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/subject_catalog/admin_subject_editor_dialog.h"
#include "features/admin/presentation/subject_catalog/admin_subject_entry_card.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_cards keys each card by the entry's id and builds it with buildCard, which uses m_cardsLayout;
// that layout is only set by buildResults in the body below, so no card may be built before then.
AdminSubjectCatalogSection::AdminSubjectCatalogSection(const AdminPagesServices &services, AdminMessages &messages,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_dialogs(services.dialogs)
    , m_controller(services.backend, services.clock)
    , m_cards([](const AdminSubjectCatalogEntry &entry) { return entry.id; },
              [this](const AdminSubjectCatalogEntry &entry) { return buildCard(entry); })
{
    setObjectName(u"adminSubjectCatalogSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(buildToolbar());
    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setLoadingPage(createAdminProgressCard(m_body));
    setAdminFailurePage(m_body);
    m_body->setEmptyPage(createAdminEmptyCard(AppIcon::search, u"لا توجد مواد مطابقة للفلاتر الحالية."_s, m_body));
    m_body->setContent(buildResults());
    // Retry keeps the current page (false), unlike the first load below, which starts from the
    // first page.
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.load(false)); });
    layout->addWidget(m_body);
    layout->addStretch(1);

    connect(&m_controller, &AdminSubjectCatalogController::changed, this, &AdminSubjectCatalogSection::render);
    connect(&m_controller, &AdminSubjectCatalogController::message, &messages, &AdminMessages::show);
    // render() runs once before any load so the toolbar and stack show the controller's starting
    // state; the load's own changed() signals then drive every later render.
    render();
    detach(this, m_controller.load(true));
}

AdminSubjectCatalogSection::~AdminSubjectCatalogSection() = default;

QList<AdminSubjectEntryCard *> AdminSubjectCatalogSection::entryCards() const
{
    QList<AdminSubjectEntryCard *> cards;
    // Outside the loaded state the cards of an earlier page may still be held by m_cards, but none
    // are reported, so pager() is also null on the loading, failure and empty pages. Every widget
    // in m_cards comes from buildCard, which is why the cast holds.
    if (m_body->state() == AppLoadStateStack::State::loaded) {
        for (QWidget *card : m_cards.widgets())
            cards.append(static_cast<AdminSubjectEntryCard *>(card));
    }
    return cards;
}

QWidget *AdminSubjectCatalogSection::bodyView() const
{
    return m_body->currentPage();
}

QWidget *AdminSubjectCatalogSection::pager() const
{
    return entryCards().isEmpty() || m_pager->isHidden() ? nullptr : m_pager;
}

QWidget *AdminSubjectCatalogSection::buildToolbar()
{
    auto *toolbar = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    QLabel *searchLabel = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary,
                                           toolbar);
    alignToPageDirection(searchLabel);
    searchLabel->setText(u"بحث في كتالوج المواد"_s);
    m_search = new QLineEdit(toolbar);
    m_search->setObjectName(u"searchField"_s);
    m_search->setPlaceholderText(u"المرحلة أو الصف أو الفصل أو المادة"_s);
    m_search->setAccessibleName(u"بحث في كتالوج المواد"_s);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(42);
    m_search->addAction(makeAppIcon(AppIcon::search, tokens.textSecondary), QLineEdit::LeadingPosition);
    // Every keystroke is passed on; the controller waits 350 ms after the last one before loading.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.setSearchText(text); });

    QLabel *filterLabel = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary,
                                           toolbar);
    alignToPageDirection(filterLabel);
    filterLabel->setText(u"الحالة"_s);
    m_filter = new QComboBox(toolbar);
    m_filter->setObjectName(u"statusFilter"_s);
    m_filter->setAccessibleName(u"الحالة"_s);
    m_filter->setMinimumHeight(42);
    m_filter->setFixedWidth(140);
    m_filter->setFocusPolicy(Qt::StrongFocus);
    // "All" carries an empty string as its data, so an empty status filter means no filter, and
    // findData in render() maps it back to this first item.
    m_filter->addItem(u"الكل"_s, QString());
    m_filter->addItem(u"مفعلة"_s, u"active"_s);
    m_filter->addItem(u"موقوفة"_s, u"inactive"_s);
    // activated fires only on a user's choice, not on the setCurrentIndex that render() calls, so
    // syncing the combo from the controller never sends the filter back to it.
    connect(m_filter, &QComboBox::activated, this,
            [this](int index) { m_controller.setStatusFilter(m_filter->itemData(index).toString()); });

    m_add = new AppPrimaryButton(u"إضافة مادة"_s, AppIcon::add, toolbar);
    m_add->setObjectName(u"addButton"_s);
    // No entry means the editor adds a new one.
    connect(m_add, &QAbstractButton::clicked, this, [this] { detach(this, openEditor(std::nullopt)); });
    m_refresh = createAdminIconButton(AppIcon::refresh, u"تحديث"_s, u"refreshButton"_s, toolbar);
    connect(m_refresh, &QToolButton::clicked, this, [this] { detach(this, m_controller.load(false)); });
    m_count = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, toolbar);
    alignToPageDirection(m_count);
    m_count->setObjectName(u"countLabel"_s);
    m_count->setWordWrap(false);

    auto *searchColumn = new QVBoxLayout;
    searchColumn->setSpacing(4);
    searchColumn->addWidget(searchLabel);
    searchColumn->addWidget(m_search);
    auto *filterColumn = new QVBoxLayout;
    filterColumn->setSpacing(4);
    filterColumn->addWidget(filterLabel);
    filterColumn->addWidget(m_filter);
    auto *fields = new QHBoxLayout;
    fields->setSpacing(10);
    fields->addLayout(searchColumn, 1);
    fields->addLayout(filterColumn);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addWidget(m_add);
    actions->addWidget(m_refresh);
    actions->addStretch(1);
    actions->addWidget(m_count);

    auto *column = new QVBoxLayout(toolbar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(fields);
    column->addLayout(actions);

    auto *card = new AppSectionCard(toolbar, QMargins(18, 16, 18, 14), std::nullopt, this);
    card->setObjectName(u"subjectCatalogToolbar"_s);
    return card;
}

void AdminSubjectCatalogSection::render()
{
    // No number stands beside a list that could not be read.
    m_count->setVisible(m_controller.isTotalCountRead());
    m_count->setText(u"المواد: "_s + QString::number(m_controller.totalCount()));
    // The add button is off during a write; openEditor also returns at once while busy, for
    // callers that reach it without the button.
    m_add->setEnabled(!m_controller.isBusy());
    m_refresh->setEnabled(!m_controller.isLoading());
    // findData gives -1 for a value none of the three items carries, which leaves the combo with
    // no item selected.
    m_filter->setCurrentIndex(m_filter->findData(m_controller.statusFilter()));
    // A reload keeps the list on screen, and with it the scroll place; the refresh button, off, says it runs. The
    // loading page is for a section with nothing shown yet.
    const bool listShown = m_body->state() == AppLoadStateStack::State::loaded;
    // Example: the first load starts with nothing shown, so loading is true and the loading page
    // appears; once the list is shown, a later reload passes false and the stack stays on the
    // content while the refresh button is off.
    const bool loading = m_controller.isLoading() && !listShown;
    if (m_body->follow(loading, m_controller.errorText(), m_controller.entries().isEmpty())
        == AppLoadStateStack::State::loaded) {
        renderCards();
        renderPager();
        showANewPageFromItsTop();
    }
}

// Another page is read from its first entry: the panel scrolls back up to the list's top when it is out of view above
// (the next page's button is at the list's foot). A reload of the same page keeps the place.
void AdminSubjectCatalogSection::showANewPageFromItsTop()
{
    if (m_controller.isLoading())
        return; // the entries on screen are still the previous page's
    const qint64 page = m_controller.page();
    // On the first page to arrive m_shownPage is still empty, so nothing scrolls. Example: page 0
    // shown, the next page is asked for; while it loads the early return above keeps m_shownPage
    // at 0, and when page 1 arrives turned is true and the list is scrolled to its top; reloading
    // page 1 later leaves it.
    const bool turned = m_shownPage && *m_shownPage != page;
    m_shownPage = page;
    if (turned)
        revealTop(m_cardsLayout->parentWidget(), layout()->spacing());
}

QWidget *AdminSubjectCatalogSection::buildResults()
{
    auto *results = new QWidget(m_body);
    results->setObjectName(u"subjectCatalogResults"_s);
    auto *layout = new QVBoxLayout(results);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_cardsLayout = new QVBoxLayout;
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(10);
    layout->addLayout(m_cardsLayout);
    // The pager is made without a parent and then put under results, so it lives and dies with the
    // content page.
    m_pager = buildPager();
    m_pager->setParent(results);
    layout->addWidget(m_pager);
    return results;
}

AdminSubjectEntryCard *AdminSubjectCatalogSection::buildCard(const AdminSubjectCatalogEntry &entry)
{
    // The card starts with the busy state at the time it is built; renderCards sets it again on
    // every render.
    auto *card = new AdminSubjectEntryCard(entry, m_controller.isBusy(), m_cardsLayout->parentWidget());
    // entry is captured by value; because a card is built again whenever its entry changes, this
    // copy matches what the card shows.
    connect(card->activeSwitch(), &QAbstractButton::clicked, this, [this, entry, card](bool checked) {
        // The switch shows the entry's state until the reload does.
        card->activeSwitch()->setChecked(entry.isActive);
        detach(this, m_controller.setActive(entry, checked));
    });
    connect(card->editButton(), &QToolButton::clicked, this, [this, entry] { detach(this, openEditor(entry)); });
    connect(card->deleteButton(), &QToolButton::clicked, this, [this, entry] { detach(this, confirmDelete(entry)); });
    return card;
}

// A card is made again only when its entry changes; a write that starts or ends only turns the actions on or off,
// so the switch or button whose click started it is never deleted by it.
void AdminSubjectCatalogSection::renderCards()
{
    m_cards.show(m_cardsLayout, m_controller.entries());
    // setBusy runs after show() so both the cards kept and the cards just built follow the current
    // busy flag.
    for (AdminSubjectEntryCard *card : entryCards())
        card->setBusy(m_controller.isBusy());
}

void AdminSubjectCatalogSection::renderPager()
{
    // The pager shows only when there is more than one page, so a single page or an empty result
    // shows none.
    m_pager->setVisible(m_controller.pageCount() > 1);
    m_previousPage->setEnabled(m_controller.canGoToPreviousPage());
    m_nextPage->setEnabled(m_controller.canGoToNextPage());
    // page() counts from zero, so the first of three pages reads "1 / 3".
    m_pageLabel->setText(QString::number(m_controller.page() + 1) + u" / "_s
                         + QString::number(m_controller.pageCount()));
}

QWidget *AdminSubjectCatalogSection::buildPager()
{
    auto *pager = new QWidget;
    pager->setObjectName(u"pager"_s);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // Right to left, "previous" points right (back toward the start) and "next" left.
    m_previousPage = createAdminIconButton(AppIcon::arrowRight, u"السابق"_s, u"previousPage"_s, pager);
    m_nextPage = createAdminIconButton(AppIcon::arrowLeft, u"التالي"_s, u"nextPage"_s, pager);
    connect(m_previousPage, &QToolButton::clicked, this, [this] { m_controller.goToPreviousPage(); });
    connect(m_nextPage, &QToolButton::clicked, this, [this] { m_controller.goToNextPage(); });
    m_pageLabel = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textPrimary, pager);
    alignToPageDirection(m_pageLabel);
    m_pageLabel->setObjectName(u"pageLabel"_s);
    m_pageLabel->setWordWrap(false);
    auto *layout = new QHBoxLayout(pager);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addStretch(1);
    layout->addWidget(m_previousPage);
    layout->addWidget(m_pageLabel);
    layout->addWidget(m_nextPage);
    layout->addStretch(1);
    // Hidden until renderPager finds more than one page.
    pager->hide();
    return pager;
}

QCoro::Task<> AdminSubjectCatalogSection::openEditor(std::optional<AdminSubjectCatalogEntry> entry)
{
    // A write under way would make the save wait behind it, so the editor is not opened at all.
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    // An existing entry starts from its own values; a new one starts from an empty draft.
    AdminSubjectCatalogDraft draft = entry ? AdminSubjectCatalog::draftOf(*entry) : AdminSubjectCatalogDraft{};
    std::optional<AdminSubjectCatalogDraft> opened;
    for (;;) {
        auto *dialog = new AdminSubjectEditorDialog(entry, draft, this);
        // Against the first opening: a draft reopened after a failed save holds edits from the start.
        if (!opened)
            opened = dialog->draft();
        dialog->askBeforeDroppingEdits(m_dialogs, [dialog, opened = *opened] { return dialog->draft() != opened; });
        // The dialog is parented to this section, so it can be destroyed during the await; the
        // QPointer tells that apart from a normal close.
        const QPointer<AdminSubjectEditorDialog> dialogGuard(dialog);
        const int result = co_await m_dialogs.open(dialog);
        if (!guard.alive() || !dialogGuard)
            co_return; // the section, and the dialog with it, is gone
        draft = dialog->draft();
        // Deleted here because its parent is the section: without it each reopening after a failed
        // save would leave another dialog child behind until the section itself went.
        delete dialog;
        if (result != QDialog::Accepted)
            co_return;
        // save() gives true when the entry was saved or turned out to be gone, ending the loop;
        // false loops back and opens the editor again with the draft just read.
        const bool saved = co_await m_controller.save(entry, draft);
        if (!guard.alive() || saved)
            co_return;
        // A failed save opens the editor again with what was typed, so nothing typed is lost.
    }
}

QCoro::Task<> AdminSubjectCatalogSection::confirmDelete(AdminSubjectCatalogEntry entry)
{
    const FlowGuard guard(this);
    const bool confirmed = co_await m_dialogs.confirm(
        this, u"حذف المادة"_s, u"هل تريد حذف «"_s + entry.subject + u"» من الكتالوج؟ لا يمكن التراجع عن هذه العملية."_s,
        u"حذف"_s, u"تراجع"_s, AppButtonTone::danger);
    // Declining, or the section destroyed while the question was open, leaves the entry untouched.
    if (!guard.alive() || !confirmed)
        co_return;
    co_await m_controller.remove(std::move(entry));
}
