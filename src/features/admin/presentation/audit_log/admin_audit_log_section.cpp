/*
 * Builds the read-only audit-log page in a right-to-left layout from two parts: a filter card
 * whose fields write into the controller's filters, and a load-state stack whose content page
 * holds the entry list and the details card. Each controller changed() runs render, which
 * refreshes the filter widgets and, only while the stack shows content, the entry boxes and the
 * details. Tapping an entry selects it and starts a reveal: over several event-loop turns, the
 * reveal scrolls the nearest enclosing scroll area until the details are in view. The viewport's
 * width decides between two columns and a stacked layout.
 */
#include "features/admin/presentation/audit_log/admin_audit_log_section.h"

#include "features/admin/presentation/audit_log/admin_date_range_dialog.h"
#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/shown_date.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "theme/app_theme_controller.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

namespace {

const QColor entryMutedInk(0x92, 0x9A, 0xAC);
const QColor lineColor(0xE3, 0xE6, 0xEF);

// Each choice's first member becomes the item's data (the filter value) and the second becomes its
// shown text; render later finds the current item by that data.
QComboBox *choiceBox(const QString &name, const QString &accessible, const QList<std::pair<QString, QString>> &choices,
                     QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    box->setToolTip(accessible);
    box->setMinimumHeight(42);
    box->setFocusPolicy(Qt::StrongFocus);
    for (const auto &[value, text] : choices)
        box->addItem(text, value);
    return box;
}

// Takes the icon's colour from the parent's palette, so parent must not be null.
QLineEdit *filterField(const QString &name, const QString &placeholder, const QString &accessible, AppIcon icon,
                       int width, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessible);
    field->setToolTip(accessible);
    field->setClearButtonEnabled(true);
    field->setMinimumHeight(42);
    field->setFixedWidth(width);
    field->addAction(makeAppIcon(icon, tokens.textSecondary), QLineEdit::LeadingPosition);
    return field;
}

QWidget *auditBadge(const QString &text, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *badge = new AppBadge(text, Qt::white, lineColor, tokens.textSecondary, parent);
    badge->setObjectName(u"auditBadge"_s);
    return badge;
}

// A right-to-left row: the label in a 125 px column, the value selectable beside it.
QWidget *detailRow(const QString &labelText, const QString &value, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *row = new QWidget(parent);
    row->setObjectName(u"auditDetailRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(8);
    QLabel *name = label(row, AppType::note, QFont::Bold, entryMutedInk, labelText);
    name->setObjectName(u"detailLabel"_s);
    name->setFixedWidth(125);
    name->setAlignment(Qt::AlignTop);
    alignToPageDirection(name);
    QLabel *shown = label(row, AppType::body, QFont::Bold, tokens.textPrimary, value);
    shown->setObjectName(u"detailValue"_s);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setAlignment(Qt::AlignTop);
    alignToPageDirection(shown);
    layout->addWidget(name, 0, Qt::AlignTop);
    layout->addWidget(shown, 1);
    return row;
}

// One entry of the list: a box the administrator taps to read its details.
class EntryBox : public QWidget
{
public:
    // Keeps only the entry's id. A tap calls onTap, and the list matches the id against the
    // controller's selection when restyling.
    EntryBox(const AdminAuditLogEntry &entry, bool selected, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_entryId(entry.id)
        , m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        setObjectName(u"auditEntry"_s);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        setCursor(Qt::PointingHandCursor);
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        m_fill = QColor(0xFA, 0xFB, 0xFD);
        m_border = lineColor;
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(11, 11, 11, 11);
        layout->setSpacing(6);
        QLabel *summary = label(this, AppType::body, QFont::Black, tokens.textPrimary,
                                AdminAuditLog::shownSummary(entry.summary));
        summary->setObjectName(u"entrySummary"_s);
        layout->addWidget(summary);
        auto *badges = new AppFlowLayout(6, 5);
        badges->addWidget(auditBadge(AdminAuditLog::categoryLabel(entry.category), this));
        badges->addWidget(auditBadge(AdminAuditLog::actionLabel(entry.action), this));
        layout->addLayout(badges);
        QLabel *time = label(this, AppType::note, QFont::Normal, entryMutedInk,
                             shownDate(AdminAuditLog::formatDateTime(entry.createdAt)));
        time->setObjectName(u"entryTime"_s);
        layout->addWidget(time);
    }

    bool isSelected() const { return m_selected; }
    const QString &entryId() const { return m_entryId; }
    void setSelected(bool selected)
    {
        // Repaints only on a real change.
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_fill;
        QColor border = m_border;
        if (m_selected) {
            const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
            // A selected box uses the subtle primary fill with a translucent primary border (alpha
            // 89 of 255); an unselected one uses the fixed light fill and lineColor.
            fill = tokens.primarySubtle;
            border = QColor(tokens.primary.red(), tokens.primary.green(), tokens.primary.blue(), 89);
        }
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        // The half-pixel inset puts the 1 px pen on pixel centres, so the border is not clipped at
        // the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::control, AppRadius::control);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Fires only when the release is inside the box, so a press dragged out and released
        // elsewhere selects nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    QString m_entryId;
    bool m_selected;
    std::function<void()> m_onTap;
    QColor m_fill;
    QColor m_border;
};

} // namespace

AdminAuditLogSection::AdminAuditLogSection(const AdminPagesServices &services, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(services.dialogs)
    , m_now(services.now)
    , m_themes(services.themeController)
    , m_controller(services.backend)
{
    // Widgets are built in page order. The filters come first, and the body stack gets its four
    // pages before anything is rendered.
    setObjectName(u"adminAuditLogSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    m_layout->addWidget(buildFilters());
    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setLoadingPage(createAdminProgressCard(m_body));
    m_body->setEmptyPage( buildEmpty());
    m_body->setContent(buildContent());
    setAdminFailurePage(m_body);
    // Retry calls load() with its default of keeping the current page, so a failed page is fetched
    // again rather than page one.
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.load()); });
    m_layout->addWidget(m_body);
    m_layout->addStretch(1);
    connect(&m_controller, &AdminAuditLogController::changed, this, &AdminAuditLogSection::render);
    // Renders once before the first load so the filter widgets and the loading state show at once;
    // the first load then starts from page one without being awaited.
    render();
    detach(this, m_controller.load(true));
}

QWidget *AdminAuditLogSection::buildFilters()
{
    auto *content = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_search = filterField(u"searchField"_s, u"العملية أو المعرّف أو التفاصيل"_s, u"بحث في السجل"_s, AppIcon::search,
                           290, content);
    m_actor = filterField(u"actorField"_s, u"الاسم أو البريد"_s, u"المدير"_s, AppIcon::adminShield, 230, content);
    m_category = choiceBox(u"categoryChoice"_s, u"القسم"_s, AdminAuditLog::categoryChoices(), content);
    m_action = choiceBox(u"actionChoice"_s, u"نوع العملية"_s, AdminAuditLog::actionChoices(), content);
    m_range = new AppSecondaryButton(u"كل الفترات"_s, AppIcon::timer, content);
    m_range->setObjectName(u"rangeButton"_s);
    auto *apply = new AppPrimaryButton(u"تطبيق"_s, AppIcon::search, content);
    apply->setObjectName(u"applyButton"_s);
    auto *clear = new AppSecondaryButton(u"مسح الفلاتر"_s, AppIcon::cancel, content);
    clear->setObjectName(u"clearButton"_s);
    m_count = label(content, AppType::body, QFont::Bold, tokens.textSecondary);
    m_count->setObjectName(u"countLabel"_s);
    m_count->setWordWrap(false);

    // Text edits change the filters on every keystroke, but only Enter or the apply button loads
    // with them.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller.filters().search = text; });
    connect(m_actor, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller.filters().actor = text; });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { detach(this, m_controller.load(true)); });
    connect(m_actor, &QLineEdit::returnPressed, this, [this] { detach(this, m_controller.load(true)); });
    // activated fires only on a user choice, so render's setCurrentIndex does not write back into
    // the filters.
    connect(m_category, &QComboBox::activated, this,
            [this](int index) { m_controller.filters().category = m_category->itemData(index).toString(); });
    connect(m_action, &QComboBox::activated, this,
            [this](int index) { m_controller.filters().action = m_action->itemData(index).toString(); });
    connect(m_range, &QAbstractButton::clicked, this, [this] { detach(this, pickDateRange()); });
    connect(apply, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.load(true)); });
    // Clearing the fields first writes empty strings through textChanged; clearFilters then resets
    // every filter, emits changed() so render resets the choices and range text, and reloads page
    // one.
    connect(clear, &QAbstractButton::clicked, this, [this] {
        m_search->clear();
        m_actor->clear();
        m_controller.clearFilters();
    });

    // A flow layout wraps the filters onto more lines when the card is narrow.
    auto *flow = new AppFlowLayout(10, 10, content);
    flow->setItemsFillLineHeight(false);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_search), static_cast<QWidget *>(m_actor), static_cast<QWidget *>(m_category),
          static_cast<QWidget *>(m_action), static_cast<QWidget *>(m_range), static_cast<QWidget *>(apply),
          static_cast<QWidget *>(clear), static_cast<QWidget *>(m_count)})
        flow->addWidget(widget);
    auto *card = new AppSectionCard(content, QMargins(16, 14, 16, 14), std::nullopt, this);
    card->setObjectName(u"filtersCard"_s);
    return card;
}

QCoro::Task<> AdminAuditLogSection::pickDateRange()
{
    // The section may be destroyed while the dialog is open; the guard and the QPointer both have
    // to be checked after the await, before anything is touched.
    const FlowGuard guard(this);
    QPointer<AdminDateRangeDialog> dialog = new AdminDateRangeDialog(m_controller.filters().range, m_now().date(),
                                                                     this);
    const int answer = co_await m_dialogs.open(dialog);
    if (!guard.alive() || !dialog)
        co_return;
    // The range is read before deleteLater, while the dialog still exists; a rejected dialog
    // leaves the filter unchanged.
    const std::pair<QDate, QDate> range = dialog->range();
    dialog->deleteLater();
    if (answer == QDialog::Accepted)
        m_controller.setRange(range);
}

void AdminAuditLogSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeForWidth();
}

QScrollArea *AdminAuditLogSection::enclosingScroll() const
{
    // Walks up from the parent and returns the nearest scroll area, or null when the section is
    // not inside one.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(ancestor))
            return scroll;
    }
    return nullptr;
}

void AdminAuditLogSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QScrollArea *scroll = enclosingScroll();
    QWidget *viewport = scroll ? scroll->viewport() : nullptr;
    // Only a change of viewport moves the event filter and the scroll-bar hooks, so showing the
    // section again in the same scroll area adds no second filter or connection.
    if (viewport != m_viewport) {
        if (m_viewport)
            m_viewport->removeEventFilter(this);
        m_viewport = viewport;
        if (m_viewport)
            m_viewport->installEventFilter(this);
        followScroll(scroll);
    }
    // Re-checks the width on every show, since the viewport may have resized while the section was
    // hidden.
    arrangeForWidth();
}

// The page's height changes as the layouts settle after a tap; a scroll of the administrator's own ends the reveal.
void AdminAuditLogSection::followScroll(QScrollArea *scroll)
{
    // The old connections are dropped first so that a previous scroll bar no longer drives
    // reveals.
    disconnect(m_rangeFollow);
    disconnect(m_scrollFollow);
    if (!scroll)
        return;
    QScrollBar *bar = scroll->verticalScrollBar();
    // rangeChanged follows the page's height as it settles; actionTriggered fires only for
    // scroll-bar actions, not for setValue, so the reveal's own scrolling does not end it.
    m_rangeFollow = connect(bar, &QScrollBar::rangeChanged, this, [this] { queueReveal(); });
    m_scrollFollow = connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_revealing = false; });
}

bool AdminAuditLogSection::eventFilter(QObject *watched, QEvent *event)
{
    // A viewport resize can cross the breakpoint and also moves the details, so the layout is
    // re-arranged and the reveal re-queued.
    if (watched == m_viewport && event->type() == QEvent::Resize) {
        arrangeForWidth();
        queueReveal();
    }
    // The details card's own moves and resizes re-queue the reveal; the filter is installed on
    // each new details card in renderDetails.
    if (watched == m_details && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        queueReveal();
    // Never consumes the event; the watched widgets still handle it.
    return QWidget::eventFilter(watched, event);
}

// Two columns with a long unbroken value in the details need more than the breakpoint, and a scroll area gives a
// page at least the width it needs: judged by its own width, a log narrowed from wide would keep both columns and be
// cut off at the window's edge. So the room it has is the viewport's, where that is less.
void AdminAuditLogSection::arrangeForWidth()
{
    // Example: section 900 px wide in a 700 px viewport gives room 700, which is below 820, so the
    // layout is narrow.
    const int room = m_viewport ? qMin(width(), m_viewport->width()) : width();
    const bool wide = room >= wideMinWidth;
    // Re-places the content only when the mode flips, not on every resize.
    if (wide != m_wide) {
        m_wide = wide;
        placeContent();
    }
}

void AdminAuditLogSection::render()
{
    const AdminAuditLogFilters &filters = m_controller.filters();
    // No number stands beside a log that could not be read.
    m_count->setVisible(m_controller.isTotalCountRead());
    // The text is updated even while hidden, so it is already current when the count becomes
    // visible.
    m_count->setText(u"العمليات: "_s + QString::number(m_controller.totalCount()));
    m_range->setText(filters.range ? shownDate(AdminAuditLog::formatShortDate(filters.range->first)) + u" — "_s
                             + shownDate(AdminAuditLog::formatShortDate(filters.range->second))
                                   : u"كل الفترات"_s);
    // findData returns -1 for a value that is not among the choices; qMax falls back to the first
    // item.
    m_category->setCurrentIndex(qMax(0, m_category->findData(filters.category)));
    m_action->setCurrentIndex(qMax(0, m_action->findData(filters.action)));
    renderBody();
}

QWidget *AdminAuditLogSection::bodyView() const
{
    return m_body->currentPage();
}

void AdminAuditLogSection::renderBody()
{
    // follow picks the loading, failure, empty or content page; the list and details are rebuilt
    // only when the content page is shown.
    if (m_body->follow(m_controller.isLoading(), m_controller.errorText(), m_controller.entries().isEmpty())
        == AppLoadStateStack::State::loaded) {
        renderEntries();
        renderDetails();
    }
}

QWidget *AdminAuditLogSection::buildEmpty()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 26, 0, 26);
    QLabel *text = label(content, AppType::body, QFont::Normal, tokens.textSecondary,
                         u"لا توجد عمليات مطابقة للفلاتر الحالية."_s);
    text->setObjectName(u"emptyText"_s);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto *card = new AppSectionCard(content, std::nullopt, std::nullopt, m_body);
    // Names the empty card auditBody unless the card already has a name.
    card->setObjectName(card->objectName().isEmpty() ? u"auditBody"_s : card->objectName());
    return card;
}

QWidget *AdminAuditLogSection::buildContent()
{
    auto *content = new QWidget(m_body);
    content->setObjectName(u"auditBody"_s);
    m_contentLayout = new QGridLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(12);
    // Both cards are built before placeContent puts them in the grid, which uses the initial wide
    // mode.
    m_list = buildList(content);
    m_details = buildDetails(content);
    placeContent();
    return content;
}

void AdminAuditLogSection::placeContent()
{
    // Guards calls from arrangeForWidth before buildContent has created the grid.
    if (!m_contentLayout)
        return;
    // Both cards are taken out and put back, so one call serves both directions and a card never
    // sits in two cells.
    m_contentLayout->removeWidget(m_list);
    m_contentLayout->removeWidget(m_details);
    if (m_wide) {
        // Wide: the list is fixed at 370 px in column 0, and the details take the stretched column
        // 1, both top aligned.
        m_list->setFixedWidth(370);
        m_contentLayout->addWidget(m_list, 0, 0, Qt::AlignTop);
        m_contentLayout->addWidget(m_details, 0, 1, Qt::AlignTop);
        m_contentLayout->setColumnStretch(1, 1);
    } else {
        // Narrow: undoes the fixed width and stacks the details under the list in one column;
        // column 1's stretch is reset so the empty column takes no room.
        m_list->setMinimumWidth(0);
        m_list->setMaximumWidth(QWIDGETSIZE_MAX);
        m_contentLayout->addWidget(m_list, 0, 0);
        m_contentLayout->addWidget(m_details, 1, 0);
        m_contentLayout->setColumnStretch(1, 0);
    }
}

QWidget *AdminAuditLogSection::buildList(QWidget *parent)
{
    auto *content = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_entriesLayout = new QVBoxLayout(content);
    m_entriesLayout->setContentsMargins(0, 0, 0, 0);
    m_entriesLayout->setSpacing(8);

    m_pager = new QWidget(content);
    auto *pager = new QHBoxLayout(m_pager);
    pager->setContentsMargins(0, 0, 0, 0);
    pager->setSpacing(8);
    // Right to left, "previous" points right and "next" left.
    m_previous = createAdminIconButton(AppIcon::arrowRight, u"السابق"_s, u"previousPage"_s, m_pager, 20);
    m_next = createAdminIconButton(AppIcon::arrowLeft, u"التالي"_s, u"nextPage"_s, m_pager, 20);
    connect(m_previous, &QToolButton::clicked, this, [this] { m_controller.goToPreviousPage(); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_controller.goToNextPage(); });
    m_pageLabel = label(m_pager, AppType::body, QFont::Bold, tokens.textSecondary);
    m_pageLabel->setObjectName(u"pageLabel"_s);
    m_pageLabel->setWordWrap(false);
    pager->addStretch(1);
    pager->addWidget(m_previous);
    pager->addWidget(m_pageLabel);
    pager->addWidget(m_next);
    pager->addStretch(1);
    // The pager is the layout's last item; entry boxes are inserted before it.
    m_entriesLayout->addWidget(m_pager);

    auto *card = new AppSectionCard(content, QMargins(12, 12, 12, 12), std::nullopt, parent);
    card->setObjectName(u"auditList"_s);
    return card;
}

// The boxes are made again only for another page of entries; a change of the selection restyles them, so the box
// whose tap chose an entry is never deleted by it. The pager stays and follows the page.
void AdminAuditLogSection::renderEntries()
{
    const std::optional<QString> &selected = m_controller.selectedId();
    // Compares the whole list of entries, so a reload that brings the same rows keeps the boxes
    // and only restyles them.
    if (m_shownEntries != m_controller.entries()) {
        m_revealing = false; // another page or search: no tapped entry's details to keep in view
        m_shownEntries = m_controller.entries();
        // The old boxes are deleted only here, for a different list. A tap that merely changes the
        // selection runs its own box's lambda, so deleting that box from inside the call is
        // avoided.
        qDeleteAll(m_entryBoxes);
        m_entryBoxes.clear();
        QWidget *content = m_pager->parentWidget();
        for (const AdminAuditLogEntry &entry : *m_shownEntries) {
            const QString id = entry.id;
            auto *box = new EntryBox(
                entry, selected == id,
                [this, id] {
                    m_controller.select(id);
                    bringDetailsIntoView();
                },
                content);
            // The index equals the number of boxes already inserted. For example, the third box
            // goes in at index 2, still above the pager.
            m_entriesLayout->insertWidget(m_entryBoxes.size(), box); // above the pager
            m_entryBoxes.append(box);
        }
    } else {
        for (QWidget *box : std::as_const(m_entryBoxes)) {
            auto *entryBox = static_cast<EntryBox *>(box);
            // The boxes in m_entryBoxes are all EntryBox instances created above, which makes the
            // static_cast valid.
            entryBox->setSelected(selected == entryBox->entryId());
        }
    }
    const qint64 pageCount = m_controller.pageCount();
    // page() is zero-based. Example: page 0 of 3 hides nothing, disables previous (0 >= 1 is
    // false), enables next (1 < 3) and shows 1 / 3. A single page hides the pager.
    m_pager->setVisible(pageCount > 1);
    m_previous->setEnabled(m_controller.page() >= 1);
    m_next->setEnabled(m_controller.page() + 1 < pageCount);
    m_pageLabel->setText(QString::number(m_controller.page() + 1) + u" / "_s + QString::number(pageCount));
}

// The details of a tapped entry stand under the list at a narrow width, below 25 entries, and at the top of the page
// beside it at a wide one, above an entry tapped far down: either way the page scrolls until they are all in view.
void AdminAuditLogSection::bringDetailsIntoView()
{
    m_revealing = true;
    queueReveal();
}

// Once the events that placed the details have run; the new details card and the page's new height reach their
// places over more than one turn, and each move comes back here while the reveal lasts.
void AdminAuditLogSection::queueReveal()
{
    // Coalesces many triggers into one pending timer, and does nothing once the reveal has ended.
    if (!m_revealing || m_revealQueued)
        return;
    m_revealQueued = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before revealing, so a move caused by the reveal itself can queue
        // another pass.
        m_revealQueued = false;
        revealDetails();
    });
}

void AdminAuditLogSection::revealDetails()
{
    QScrollArea *scroll = enclosingScroll();
    // Stops without scrolling when the reveal ended, there is no scroll area or page widget, or
    // the details are absent or hidden, for example while the loading page is shown.
    if (!m_revealing || !scroll || !scroll->widget() || !m_details || !m_details->isVisible())
        return;
    // The layouts between the details and the page, the inner ones first so that each hands the next its new
    // size; the scroll area then sizes the page and the range; the outer ones again place the details in it.
    QList<QWidget *> chain;
    // Collects the widgets from the details' parent up to and including the scroll area's page
    // widget, innermost first.
    for (QWidget *each = m_details->parentWidget(); each; each = each->parentWidget()) {
        chain.append(each);
        if (each == scroll->widget())
            break;
    }
    for (QWidget *each : std::as_const(chain)) {
        if (QLayout *layout = each->layout())
            layout->activate();
    }
    QEvent request(QEvent::LayoutRequest);
    // Sent synchronously so the scroll area resizes its page and updates the scroll range before
    // the positions are measured.
    QCoreApplication::sendEvent(scroll, &request);
    for (auto each = chain.crbegin(); each != chain.crend(); ++each) {
        if (QLayout *layout = (*each)->layout())
            layout->activate();
    }
    // The details' top and bottom in page coordinates, compared with the visible window [value,
    // value + shown].
    const int top = m_details->mapTo(scroll->widget(), QPoint(0, 0)).y();
    const int bottom = top + m_details->height();
    const int shown = scroll->viewport()->height();
    QScrollBar *bar = scroll->verticalScrollBar();
    int value = bar->value();
    // Example: top 900, height 300, shown 600 and value 200. The bottom (1200) is past 800, so
    // value becomes 600; the top (900) is not above it, so the value stays 600.
    if (bottom > value + shown)
        value = bottom - shown;
    // Example: the same top with height 800 gives value 1100, which is past the top (900), so
    // value becomes 900.
    if (top < value)
        value = top; // taller than the view: its top, where its summary is
    bar->setValue(value); // no action of the scroll bar's: the reveal goes on while the layouts settle
}

void AdminAuditLogSection::renderDetails()
{
    const std::optional<AdminAuditLogEntry> entry = m_controller.selectedEntry();
    // The outer optional is empty only before the first call, which forces a build. After that,
    // the card is rebuilt only when the selected entry differs, including a change to or from no
    // selection.
    if (m_shownDetails && *m_shownDetails == entry)
        return;
    m_shownDetails = entry;
    QWidget *content = m_details->parentWidget();
    // The old card is taken out of the grid before it is deleted; placeContent then puts the new
    // one in its place.
    m_contentLayout->removeWidget(m_details);
    delete m_details;
    m_details = buildDetails(content);
    // Each new card gets the filter so its moves keep feeding the reveal; show is needed because
    // the card is created after its parent is already visible.
    m_details->installEventFilter(this);
    m_details->show();
    placeContent();
}

QWidget *AdminAuditLogSection::buildDetails(QWidget *parent)
{
    auto *content = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Built from the controller's current selection; with none, the card holds only the hint to
    // choose an entry.
    const std::optional<AdminAuditLogEntry> entry = m_controller.selectedEntry();
    if (!entry) {
        layout->addWidget(
            label(content, AppType::body, QFont::Normal, tokens.textSecondary, u"اختر عملية لعرض تفاصيلها."_s));
    } else {
        auto *header = new QHBoxLayout;
        header->setSpacing(10);
        header->addWidget(
            new AppIconTile(AppIcon::history, 40, &AppThemeTokens::primarySubtle, &AppThemeTokens::primary, content));
        QLabel *summary = label(content, AppType::label, QFont::Black, tokens.textPrimary,
                                AdminAuditLog::shownSummary(entry->summary));
        summary->setObjectName(u"detailsSummary"_s);
        header->addWidget(summary, 1);
        layout->addLayout(header);
        layout->addSpacing(10);
        auto *line = new QFrame(content);
        line->setFixedHeight(1);
        line->setStyleSheet(u"background: #E3E6EF; border: none;"_s);
        layout->addWidget(line);
        layout->addSpacing(6);
        layout->addWidget(detailRow(u"المدير"_s, entry->actorLabel(), content));
        layout->addWidget(detailRow(u"القسم"_s, AdminAuditLog::categoryLabel(entry->category), content));
        layout->addWidget(detailRow(u"نوع العملية"_s, AdminAuditLog::actionLabel(entry->action), content));
        layout->addWidget(detailRow(u"الكيان"_s, AdminAuditLog::entityLabel(entry->entityType), content));
        // The identifier row is added only when the entry has an entity id.
        if (!entry->entityId.isEmpty())
            layout->addWidget(detailRow(u"المعرّف"_s, entry->entityId, content));
        layout->addWidget(detailRow(u"التاريخ والوقت"_s, shownDate(AdminAuditLog::formatDateTime(entry->createdAt)), content));
        QHash<QString, QString> themeNames;
        // Without a theme controller the map stays empty, and changedFields gets no theme names.
        if (m_themes) {
            for (const AppThemeCatalogItem &theme : m_themes->catalog())
                themeNames.insert(theme.themeKey, theme.labelAr);
        }
        const QList<AdminAuditChange> changes = AdminAuditLog::changedFields(entry->details, entry->entityType,
                                                                             themeNames);
        // The changes heading is added only when there is at least one changed field.
        if (!changes.isEmpty()) {
            layout->addSpacing(12);
            QLabel *heading = label(content, AppType::label, QFont::Black, tokens.textPrimary, u"التغييرات"_s);
            heading->setObjectName(u"changesHeading"_s);
            layout->addWidget(heading);
            layout->addSpacing(8);
            for (const AdminAuditChange &change : changes)
                layout->addWidget(detailRow(change.label, change.value, content));
        }
        layout->addSpacing(10);
        layout->addWidget(label(content, AppType::note, QFont::Normal, entryMutedInk,
                                u"السجل للقراءة فقط ويُنشأ تلقائيًا عند تنفيذ العمليات الإدارية المهمة."_s));
    }
    auto *card = new AppSectionCard(content, QMargins(16, 14, 16, 14), std::nullopt, parent);
    card->setObjectName(u"auditDetails"_s);
    return card;
}
