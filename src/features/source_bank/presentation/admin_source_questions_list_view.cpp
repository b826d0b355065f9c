// The list of a source's curated questions: how it is built (the intro with the source's summary, the toolbar, the
// filters, the two pagers, the cards' box and the empty state) and how it follows the controller.
#include "features/source_bank/presentation/admin_source_questions_list_view.h"

#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/source_bank/presentation/source_question_widgets.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Caption shown above a filter field. It reads the theme tokens from the parent's palette, so the
// parent must be non-null. It sets the note font in DemiBold and the secondary text colour, and
// aligns the text to the page direction.
QLabel *captionLabel(const QString &text, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::note, QFont::DemiBold), tokens.textSecondary, parent);
    alignToPageDirection(label);
    label->setText(text);
    return label;
}

} // namespace

// Builds the column in a fixed order: intro, toolbar, filters, top pager, cards box, empty state,
// bottom pager. buildPager runs twice and each call appends to m_pagers, so renderPagers updates
// both pagers. The builders fill the member pointers that render() and renderCards() use later.
// Nothing here draws state, so the page stays blank until those are called.
AdminSourceQuestionsListView::AdminSourceQuestionsListView(AdminSourceQuestionsController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    // Set before any child is built, so every widget added under this view inherits right-to-left
    // unless it sets a direction of its own.
    setLayoutDirection(Qt::RightToLeft);
    auto *content = new QWidget;
    content->setObjectName(u"content"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 16);
    column->setSpacing(12);
    column->addWidget(buildIntro());
    column->addWidget(buildToolbar());
    column->addWidget(buildFilters());
    column->addWidget(buildPager(u"topPager"_s));
    m_cardsBox = new QWidget(content);
    m_cardsBox->setObjectName(u"cards"_s);
    m_cardsLayout = new QVBoxLayout(m_cardsBox);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(12);
    column->addWidget(m_cardsBox);
    column->addWidget(buildEmptyState());
    column->addWidget(buildPager(u"bottomPager"_s));
    // The stretch keeps the cards packed under the filters when the content is shorter than the
    // viewport.
    column->addStretch(1);

    auto *scroll = new AppScrollArea(this);
    // Kept so releaseCardFocus() can take the focus and renderCards() can read and restore the
    // vertical position.
    m_contentScroll = scroll;
    scroll->setObjectName(u"contentScroll"_s);
    // With no horizontal scrolling, the content takes the viewport's width, and the flow layouts
    // wrap their chips and buttons instead of widening the page.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

// The name, code and enabled badge are read from the controller only once, here; render() later
// updates only the three metric chips. A change to the source itself is not reflected until the
// view is rebuilt.
QWidget *AdminSourceQuestionsListView::buildIntro()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const AdminQuestionSource &source = m_controller.source();
    auto *inner = new QWidget;

    auto *tile = new AppIconTile(AppIcon::globe, 48, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, inner);
    tile->setCornerRadius(AppRadius::tile);
    tile->setIconInset(11);
    tile->setObjectName(u"sourceTile"_s);
    QLabel *name = createPlainLabel(chromeFont(this, AppType::title, QFont::Black), tokens.textPrimary, inner);
    alignToPageDirection(name);
    name->setObjectName(u"sourceName"_s);
    name->setText(source.nameAr);
    QLabel *code = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, inner);
    alignToPageDirection(code);
    code->setObjectName(u"sourceCode"_s);
    code->setText(u"الرمز: "_s + source.code);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(name);
    names->addWidget(code);
    auto *status = new AppBadge(source.enabled ? u"المصدر مفعّل"_s : u"المصدر متوقف"_s, &AppThemeTokens::primarySoft,
                                &AppThemeTokens::primarySoft, &AppThemeTokens::primary, inner);
    status->setTextWeight(QFont::DemiBold);
    status->setObjectName(u"statusBadge"_s);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(tile);
    head->addLayout(names, 1);
    head->addWidget(status, 0, Qt::AlignTop);

    auto *metricsBox = new QWidget(inner);
    metricsBox->setObjectName(u"metrics"_s);
    auto *metrics = new AppFlowLayout(8, 8, metricsBox);
    metrics->setContentsMargins(0, 0, 0, 0);
    // Each chip starts empty and goes into the wrapping metrics row. render() writes their text
    // and shows the audit chip only once an audit count exists.
    auto metric = [&](const QString &objectName) {
        auto *chip = new AppBadge(QString(), tokens.surfaceAlt, tokens.border, tokens.textPrimary, metricsBox);
        chip->setTextWeight(QFont::DemiBold);
        chip->setObjectName(objectName);
        metrics->addWidget(chip);
        return chip;
    };
    m_totalChip = metric(u"totalChip"_s);
    m_categoryCountChip = metric(u"categoryCountChip"_s);
    m_auditChip = metric(u"auditChip"_s);

    QLabel *note = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, inner);
    alignToPageDirection(note);
    note->setText(u"الأسئلة الجديدة والمعدلة تُنشر مباشرة بعد اعتمادك. أي إيقاف لاحق يتم فقط من مسار البلاغات "
                  u"والمراجعة."_s);

    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(head);
    column->addWidget(metricsBox);
    column->addWidget(note);
    // The card wraps the inner widget with its own margins, and the card, not inner, goes into the
    // page column.
    auto *card = new AppSectionCard(inner, QMargins(18, 16, 18, 16));
    card->setObjectName(u"introCard"_s);
    return card;
}

// The buttons sit in a flow layout, so they wrap onto more rows on a narrow page. Each click is
// only forwarded as a signal of this view, and whoever owns the view does the work. render() sets
// which buttons are enabled.
QWidget *AdminSourceQuestionsListView::buildToolbar()
{
    auto *inner = new QWidget;
    inner->setObjectName(u"toolbar"_s);
    auto *flow = new AppFlowLayout(10, 10, inner);
    flow->setContentsMargins(0, 0, 0, 0);
    auto secondary = [&](const QString &label, AppIcon icon, const QString &objectName) {
        auto *button = new AppSecondaryButton(label, icon, inner);
        button->setObjectName(objectName);
        return button;
    };
    m_addButton = new AppPrimaryButton(u"إضافة سؤال"_s, AppIcon::add, inner);
    m_addButton->setObjectName(u"addQuestion"_s);
    m_importButton = secondary(u"استيراد Excel"_s, AppIcon::importExport, u"importExcel"_s);
    m_templateButton = secondary(u"نموذج Excel"_s, AppIcon::pagePortrait, u"templateExcel"_s);
    m_exportButton = secondary(u"تصدير Excel"_s, AppIcon::download, u"exportExcel"_s);
    m_deleteAllButton = secondary(u"حذف الكل"_s, AppIcon::cancel, u"deleteAll"_s);
    m_deleteAllButton->setTone(AppButtonTone::danger);
    m_auditButton = secondary(u"فحص الجودة"_s, AppIcon::checklist, u"qualityAudit"_s);
    m_refreshButton = secondary(u"تحديث"_s, AppIcon::refresh, u"refresh"_s);
    // The casts give the braced list one element type, QWidget *. The order here is the order the
    // buttons appear in, starting from the right.
    for (QWidget *button : {static_cast<QWidget *>(m_addButton), static_cast<QWidget *>(m_importButton),
                            static_cast<QWidget *>(m_templateButton), static_cast<QWidget *>(m_exportButton),
                            static_cast<QWidget *>(m_deleteAllButton), static_cast<QWidget *>(m_auditButton),
                            static_cast<QWidget *>(m_refreshButton)})
        flow->addWidget(button);

    connect(m_addButton, &QAbstractButton::clicked, this, &AdminSourceQuestionsListView::addRequested);
    connect(m_importButton, &QAbstractButton::clicked, this, &AdminSourceQuestionsListView::importRequested);
    connect(m_templateButton, &QAbstractButton::clicked, this, &AdminSourceQuestionsListView::templateRequested);
    connect(m_exportButton, &QAbstractButton::clicked, this, &AdminSourceQuestionsListView::exportRequested);
    connect(m_deleteAllButton, &QAbstractButton::clicked, this, &AdminSourceQuestionsListView::deleteAllRequested);
    connect(m_auditButton, &QAbstractButton::clicked, this, &AdminSourceQuestionsListView::auditRequested);
    connect(m_refreshButton, &QAbstractButton::clicked, this, &AdminSourceQuestionsListView::refreshRequested);
    auto *card = new AppSectionCard(inner, QMargins(18, 14, 18, 14));
    card->setObjectName(u"toolbarCard"_s);
    return card;
}

// Search takes twice the width of the category picker. Both push their value to the controller,
// and render() writes the controller's values back only under a QSignalBlocker, so a value is
// never echoed back to its source.
QWidget *AdminSourceQuestionsListView::buildFilters()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *row = new SourceFiltersRow;
    row->setObjectName(u"filters"_s);

    auto *searchPart = new QWidget(row);
    auto *searchColumn = new QVBoxLayout(searchPart);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(4);
    searchColumn->addWidget(captionLabel(u"بحث في الأسئلة"_s, searchPart));
    m_search = new QLineEdit(searchPart);
    m_search->setObjectName(u"searchField"_s);
    // AlignAbsolute makes AlignRight the physical right edge, whatever the layout direction, so
    // the text stays right-aligned in this right-to-left page.
    m_search->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_search->setMinimumHeight(38);
    m_search->addAction(makeAppIcon(AppIcon::search, tokens.textSecondary), QLineEdit::LeadingPosition);
    searchColumn->addWidget(m_search);

    auto *categoryPart = new QWidget(row);
    auto *categoryColumn = new QVBoxLayout(categoryPart);
    categoryColumn->setContentsMargins(0, 0, 0, 0);
    categoryColumn->setSpacing(4);
    categoryColumn->addWidget(captionLabel(u"المجال"_s, categoryPart));
    m_categoryBox = new QComboBox(categoryPart);
    m_categoryBox->setObjectName(u"categoryBox"_s);
    m_categoryBox->setMinimumHeight(38);
    // Item 0 is the "all categories" entry and carries the controller's allCategories value as
    // data. renderCategories() keeps this item and rebuilds only the items after it.
    m_categoryBox->addItem(u"كل المجالات"_s, AdminSourceQuestionsController::allCategories.toString());
    categoryColumn->addWidget(m_categoryBox);

    row->addPart(searchPart, 2);
    row->addPart(categoryPart, 1);
    // Sent on every keystroke. The controller decides what follows, and render() copies its text
    // back only when it differs.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller.setSearchText(text); });
    // activated fires only for a user's choice, not for setCurrentIndex, so the index render sets
    // does not go back to the controller as a new selection.
    connect(m_categoryBox, &QComboBox::activated, this,
            [this](int index) { m_controller.setSelectedCategory(m_categoryBox->itemData(index).toString()); });
    auto *card = new AppSectionCard(row, QMargins(18, 14, 18, 14));
    card->setObjectName(u"filtersCard"_s);
    return card;
}

// The pager parts are found later by objectName through findChild. The names pagerRange,
// pagerPosition, previousPage and nextPage must stay as set here, or renderPagers dereferences a
// null pointer. The name passed in is given only to the outer card.
QWidget *AdminSourceQuestionsListView::buildPager(const QString &name)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *inner = new QWidget;
    QLabel *range = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textSecondary, inner);
    alignToPageDirection(range);
    range->setObjectName(u"pagerRange"_s);
    range->setWordWrap(false);
    auto pageButton = [&](const QString &objectName, const QString &tip, bool pointsRight) {
        auto *button = new QToolButton(inner);
        button->setObjectName(objectName);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(22, 22));
        // In a right-to-left page the previous page lies to the right. So "previous" gets the left
        // chevron mirrored, and "next" keeps it as drawn.
        QIcon icon = makeAppIcon(AppIcon::chevronLeft, tokens.textPrimary);
        if (pointsRight) {
            // The line glyphs have no mirrored variant: the pixmaps are flipped instead.
            QIcon flipped;
            // Only the Normal and Disabled pixmaps are mirrored, since renderPagers disables these
            // buttons at either end of the list.
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                flipped.addPixmap(icon.pixmap(QSize(22, 22), mode).transformed(QTransform().scale(-1, 1)), mode);
            icon = flipped;
        }
        button->setIcon(icon);
        return button;
    };
    QToolButton *previous = pageButton(u"previousPage"_s, u"الصفحة السابقة"_s, true);
    QToolButton *next = pageButton(u"nextPage"_s, u"الصفحة التالية"_s, false);
    QLabel *position = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, inner);
    alignToPageDirection(position);
    position->setObjectName(u"pagerPosition"_s);
    position->setWordWrap(false);
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(range);
    row->addStretch(1);
    // Added in this order to a right-to-left row: previous ends up on the right, the position in
    // the middle and next on the left, with the range text pushed to the far side by the stretch.
    row->addWidget(previous);
    row->addWidget(position);
    row->addWidget(next);
    // No bounds check is done here. renderPagers disables "previous" on the first page and "next"
    // on the last, and a disabled button emits no clicked, so only in-range pages arrive through
    // these buttons.
    connect(previous, &QAbstractButton::clicked, this,
            [this] { m_controller.setPage(m_controller.shownPage() - 1); });
    connect(next, &QAbstractButton::clicked, this, [this] { m_controller.setPage(m_controller.shownPage() + 1); });
    auto *card = new AppSectionCard(inner, QMargins(18, 8, 18, 8));
    card->setObjectName(name);
    m_pagers.append(card);
    return card;
}

// Built hidden or shown by renderCards(), which also chooses the hint text under the fixed title.
QWidget *AdminSourceQuestionsListView::buildEmptyState()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *inner = new QWidget;
    auto *icon = new QLabel(inner);
    icon->setPixmap(makeAppIcon(AppIcon::quiz, tokens.textMuted).pixmap(44, 44));
    QLabel *title = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, inner);
    alignToPageDirection(title);
    title->setObjectName(u"emptyTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setText(u"لا توجد أسئلة مطابقة"_s);
    m_emptyHint = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, inner);
    alignToPageDirection(m_emptyHint);
    m_emptyHint->setObjectName(u"emptyHint"_s);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(inner);
    column->setSpacing(8);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(m_emptyHint);
    m_emptyState = new AppSectionCard(inner, QMargins(24, 28, 24, 28));
    m_emptyState->setObjectName(u"emptyState"_s);
    return m_emptyState;
}

// Refreshes everything except the cards themselves: chips, button states, categories, search text,
// card action states and pagers. renderCards() rebuilds the cards separately. For example, with
// the controller idle, the source present and no questions, only add, import, template and refresh
// are enabled. While busy, every toolbar button is disabled.
void AdminSourceQuestionsListView::render()
{
    const AdminSourceQuestionsController &state = m_controller;
    const AdminSourceQuestionStats stats = state.stats();
    m_totalChip->setText(u"الإجمالي: "_s + QString::number(stats.total));
    m_categoryCountChip->setText(u"المجالات: "_s + QString::number(stats.categoryCount));
    m_auditChip->setVisible(state.auditIssueCount().has_value());
    // The text is written even when the chip is hidden. value_or(0) only keeps the call valid
    // before any audit has run.
    m_auditChip->setText(u"آخر فحص: تحتاج مراجعة: "_s + QString::number(state.auditIssueCount().value_or(0)));

    const bool idle = !state.isBusy();
    const bool hasQuestions = !state.questions().isEmpty();
    // A deleted source takes no new questions: nothing would hold them.
    const bool sourceThere = !state.isSourceGone();
    m_addButton->setEnabled(idle && sourceThere);
    m_importButton->setEnabled(idle && sourceThere);
    // The template does not depend on the source or its questions, so only a running operation
    // disables it.
    m_templateButton->setEnabled(idle);
    m_exportButton->setEnabled(idle && hasQuestions);
    m_deleteAllButton->setEnabled(idle && hasQuestions);
    m_auditButton->setEnabled(idle && hasQuestions);
    m_refreshButton->setEnabled(idle);

    renderCategories();
    // Compared first so that typing, which already set the controller's text, does not reset the
    // field and its cursor. The blocker keeps the write from reaching setSearchText again.
    if (m_search->text() != state.searchText()) {
        const QSignalBlocker blocker(m_search);
        m_search->setText(state.searchText());
    }
    // A focused button that is disabled hands the focus down the chain, to the next card's buttons and on, and the
    // scroll area brings each into view in turn: the list would run to its end as a deletion starts.
    if (!idle)
        releaseCardFocus();
    // Cards already shown follow the busy state here. Cards built later get it when renderCards
    // creates them.
    for (SourceQuestionCard *card : std::as_const(m_cards))
        card->setActionsEnabled(idle);
    renderPagers();
}

// The focus moves only when it is inside the cards box. A focused toolbar or filter widget keeps
// it, and nothing happens without a scroll area.
void AdminSourceQuestionsListView::releaseCardFocus()
{
    // Held by the scroll area itself, the focus brings nothing into view. Asked of the window, not of the
    // application: a card's button keeps the window's focus while a dialog is open, and gets it back after.
    if (QWidget *focused = window()->focusWidget(); m_contentScroll && focused && m_cardsBox->isAncestorOf(focused))
        m_contentScroll->setFocus(Qt::OtherFocusReason);
}

// The combo box items are rebuilt only when the controller's category list differs from the last
// one shown. Item 0 always stays.
void AdminSourceQuestionsListView::renderCategories()
{
    const QStringList &categories = m_controller.categories();
    if (categories != m_shownCategories) {
        const QSignalBlocker blocker(m_categoryBox);
        while (m_categoryBox->count() > 1)
            m_categoryBox->removeItem(1);
        for (const QString &category : categories)
            m_categoryBox->addItem(category, category);
        m_shownCategories = categories;
    }
    // findData gives -1 when the selected category is not among the items, for example one just
    // removed. max(index, 0) then shows "all categories", without changing the controller's
    // selection.
    const int index = m_categoryBox->findData(m_controller.selectedCategory());
    if (m_categoryBox->currentIndex() != std::max(index, 0)) {
        const QSignalBlocker blocker(m_categoryBox);
        m_categoryBox->setCurrentIndex(std::max(index, 0));
    }
}

// Replaces every card with one per question on the shown page. Coming from page 2 to page 2, the
// old scroll position is restored. Going to another page, the position is left as the scroll area
// has it.
void AdminSourceQuestionsListView::renderCards()
{
    // The same page drawn again (a question deleted or saved) keeps its place: the focus leaves the cards first, since
    // a hidden focused button would hand it to a widget further down, and the scroll position comes back afterwards.
    const bool samePage = m_renderedPage == m_controller.shownPage();
    m_renderedPage = m_controller.shownPage();
    // Read before the old cards go, while the scroll bar still has its old range.
    const int kept = m_contentScroll ? m_contentScroll->verticalScrollBar()->value() : 0;
    releaseCardFocus();
    if (samePage && m_contentScroll) {
        // Deferred to the next event-loop turn, so the value is set after the layout has taken in
        // the new cards. The QPointer skips the restore if the scroll area is destroyed before
        // then.
        QTimer::singleShot(0, m_contentScroll, [scroll = QPointer<QScrollArea>(m_contentScroll), kept] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(kept);
        });
    }
    for (SourceQuestionCard *card : std::as_const(m_cards)) {
        // A card's own button may be what started this change: it goes once the click has been handled.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    // With no reports at all, cards get no chip. With reports but none for a question, the chip
    // text is asked for with no report.
    const auto &reports = m_controller.qualityReports();
    for (const AdminSourceQuestion &question : m_controller.shownQuestions()) {
        std::optional<QString> chip;
        if (reports) {
            const auto found = reports->constFind(question.id);
            chip = sourceQualityChipText(found == reports->cend() ? std::nullopt
                                                                  : std::optional<QuestionQualityReport>(*found));
        }
        // The card is told whether the source is enabled, and it gets its busy state at once
        // because render() may not follow.
        auto *card = new SourceQuestionCard(question, chip, m_controller.source().enabled, m_cardsBox);
        card->setActionsEnabled(!m_controller.isBusy());
        connect(card, &SourceQuestionCard::editRequested, this, &AdminSourceQuestionsListView::editRequested);
        connect(card, &SourceQuestionCard::deleteRequested, this, &AdminSourceQuestionsListView::deleteRequested);
        m_cardsLayout->addWidget(card);
        // Shown now, not a turn later as a widget added to a shown layout is: a layout pass in between would measure
        // the list without its cards, and the scroll area would drop its place.
        card->show();
        m_cards.append(card);
    }
    // Shown when the current page holds no card. The hint tells apart an empty source from
    // questions hidden by the search or the chosen category.
    m_emptyState->setVisible(m_cards.isEmpty());
    m_emptyHint->setText(m_controller.questions().isEmpty() ? u"أضف سؤالًا يدويًا أو استورد ملف Excel."_s
                                                             : u"غيّر البحث أو المرشحات الحالية."_s);
}

// Page numbers are zero-based here and shown one-based. For example, with a page size of 20, page
// 1 and 45 matches, the range reads 21–40 of 45, and on page 2 it reads 41–45, since min caps the
// end at the count.
void AdminSourceQuestionsListView::renderPagers()
{
    const AdminSourceQuestionsController &state = m_controller;
    const int count = state.filteredCount();
    const int page = state.shownPage();
    const int pages = state.pageCount();
    const int pageSize = AdminSourceQuestionsController::pageSize;
    const QString range = u"عرض "_s + QString::number(pageSize * page + 1) + u"–"_s
        + QString::number(std::min(count, pageSize * page + pageSize)) + u" من "_s + QString::number(count);
    const QString position = QString::number(page + 1) + u" / "_s + QString::number(pages);
    for (QWidget *pager : std::as_const(m_pagers)) {
        // Both pagers are hidden when every match fits on one page, so their text is only seen
        // with more than one page.
        pager->setVisible(count > pageSize);
        pager->findChild<QLabel *>(u"pagerRange"_s)->setText(range);
        pager->findChild<QLabel *>(u"pagerPosition"_s)->setText(position);
        // "Previous" works from the second page on, and "next" up to the last page, pageCount - 1.
        pager->findChild<QToolButton *>(u"previousPage"_s)->setEnabled(page > 0);
        pager->findChild<QToolButton *>(u"nextPage"_s)->setEnabled(page < pages - 1);
    }
}
