/*
 * Hosts the whole admin panel page in a stacked body. The body shows a spinner while the rights
 * check runs, a denied card for a non-administrator, or the sections view. The sections view has a
 * navigation column on wide widths, or a drop-down above the section on narrow ones. The page owns
 * the panel controller, re-renders on each changed(), and routes the controller's messages to a
 * shared AdminMessages. Every section switch goes through goToSection, which first asks
 * mayLeaveSection; the navigator uses the same check before leaving the page. showSelectedSection
 * swaps the scrolled section view once the controller's selection changes.
 */
#include "features/admin/presentation/panel/admin_panel_page.h"

#include "features/admin/presentation/panel/admin_navigation_entry.h"
#include "features/admin/presentation/panel/admin_section_views.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_unsaved_edits.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The navigation surface is exactly as wide as the column its entries size themselves against.
constexpr int navigationWidth = AdminNavigationEntry::columnWidth;
constexpr int headerGap = 14;
constexpr int compactGap = 12;

// The page frame's body: tells the page its width, which chooses between the wide and the compact layout.
class PanelBody : public QWidget
{
public:
    explicit PanelBody(std::function<void(int)> onWidth)
        : m_onWidth(std::move(onWidth))
    {
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The width goes to the page after the base handler, on every resize, including the first
        // layout of the body.
        m_onWidth(event->size().width());
    }

private:
    std::function<void(int)> m_onWidth;
};

} // namespace

AdminPanelPage::AdminPanelPage(AdminPagesServices services, QString initialSectionKey, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_controller(m_services.backend, std::move(initialSectionKey))
{
    // Q_ASSERT_X checks only in debug builds. Its message names what the checked services serve.
    Q_ASSERT_X(m_services.questionReviewPanel && m_services.visualSettings && m_services.themeController
                   && m_services.preferences && m_services.files,
               "AdminPanelPage", "the review queue and the theme section's services are required");
    setObjectName(u"adminPanelPage"_s);
    // The page is right to left regardless of the application's direction. The mirrored rectangles
    // of the entries and the comment in arrangeForWidth both assume this.
    setLayoutDirection(Qt::RightToLeft);

    // Every width the body takes is passed to arrangeForWidth, which switches layouts only when
    // the wide or compact choice changes.
    m_body = new PanelBody([this](int width) { arrangeForWidth(width); });
    m_body->setObjectName(u"adminPanelBody"_s);
    m_bodyPages = new QStackedLayout(m_body);
    m_loadingPage = buildLoading();
    m_deniedPage = buildAccessDenied();
    m_sectionsPage = buildSections();
    m_bodyPages->addWidget(m_loadingPage);
    m_bodyPages->addWidget(m_deniedPage);
    m_bodyPages->addWidget(m_sectionsPage);

    auto *shell = new AppPageShell(u"لوحة المدير"_s,
                                   u"إدارة إعدادات البرنامج ومصادر المحتوى والصلاحيات من مكان مستقل."_s, m_body,
                                   AppIcon::adminShield, 1280, false, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);

    m_messages = new AdminMessages(this);
    connect(&m_controller, &AdminPanelController::changed, this, &AdminPanelPage::render);
    connect(&m_controller, &AdminPanelController::message, m_messages, &AdminMessages::show);
    // The controller starts in the checking state, so this first render shows the spinner page.
    render();
    // The navigator asks mayLeaveSection before leaving the page, so unsaved edits are confirmed
    // there just as on a section switch.
    Navigator::setLeaveHandler(this, [this] { return mayLeaveSection(); });
    // The rights check starts only after the connections and the first render are in place, so no
    // changed() from it can be missed.
    detach(this, m_controller.initialize());
}

AdminPanelPage::~AdminPanelPage() = default;

AdminPanelPage::BodyState AdminPanelPage::bodyState() const
{
    if (m_controller.isAccessLoading())
        return BodyState::checkingAccess;
    // Once the check is done, only isAdmin decides between the sections and the denied card.
    return m_controller.isAdmin() ? BodyState::sections : BodyState::accessDenied;
}

QList<AdminNavigationEntry *> AdminPanelPage::navigationEntries() const
{
    QList<AdminNavigationEntry *> entries;
    // The entries come out in the listed order of the sections, not in the hash's order.
    for (AdminSection section : m_listedSections)
        entries.append(m_entries.value(section));
    return entries;
}

QWidget *AdminPanelPage::buildLoading()
{
    auto *page = new QWidget;
    auto *spinner = new AppSpinner(44, 4, 2, page);
    spinner->setObjectName(u"accessSpinner"_s);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return page;
}

QWidget *AdminPanelPage::buildAccessDenied()
{
    auto *page = new QWidget;
    auto *content = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *icon = new AppIconTile(AppIcon::block, 64, Qt::transparent, tokens.danger, content);
    QLabel *title = createPlainLabel(chromeFont(this, AppType::heading, QFont::ExtraBold), tokens.textPrimary, content);
    alignToPageDirection(title);
    title->setObjectName(u"deniedTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setText(u"لا توجد صلاحية مدير لهذا الحساب"_s);
    QLabel *note = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, content);
    alignToPageDirection(note);
    note->setAlignment(Qt::AlignCenter);
    note->setText(u"تم إيقاف الوصول إلى لوحة الإدارة. لا تعتمد الواجهة وحدها على إخفاء الأزرار، بل يتم التحقق من "
                  u"الصلاحية مرة أخرى عند فتح اللوحة."_s);
    auto *back = new AppPrimaryButton(u"العودة"_s, AppIcon::arrowLeft, content);
    back->setObjectName(u"deniedBackButton"_s);
    // Back pops the page only when the navigator has a page to return to. Otherwise the click does
    // nothing.
    connect(back, &QAbstractButton::clicked, this, [this] {
        Navigator *navigator = Navigator::of(this);
        if (navigator && navigator->canPop())
            detach(this, navigator->maybePop());
    });
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(12);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(note);
    column->addSpacing(6);
    column->addWidget(back, 0, Qt::AlignHCenter);
    auto *card = new AppSectionCard(content, QMargins(24, 24, 24, 24), std::nullopt, page);
    card->setObjectName(u"accessDeniedCard"_s);
    card->setMaximumWidth(520);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Centred by stretches, not by alignment: an aligned item gets its natural height, not the height its wrapped
    // lines need at its width.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The 1 : 100 : 1 stretch factors give the card nearly all of the width, up to its 520 px
    // maximum. Any width beyond that goes to the two side stretches.
    row->addWidget(card, 100);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addLayout(row);
    // One part of free height above and two below place the card above the vertical middle.
    layout->addStretch(2);
    return page;
}

QWidget *AdminPanelPage::buildSections()
{
    auto *page = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    m_navigation = new AppSurface(AppRadius::panel, &AppThemeTokens::surface, page);
    m_navigation->setObjectName(u"adminNavigation"_s);
    m_navigation->setFixedWidth(navigationWidth);
    auto *list = new QWidget;
    QLabel *heading = createPlainLabel(chromeFont(this, AppType::label, QFont::ExtraBold), tokens.textPrimary, list);
    alignToPageDirection(heading);
    heading->setText(u"أقسام الإدارة"_s);
    m_navigationEntries = new QVBoxLayout(list);
    m_navigationEntries->setContentsMargins(10, 14, 10, 10);
    m_navigationEntries->setSpacing(4);
    m_navigationEntries->addWidget(heading);
    m_navigationEntries->addSpacing(8);
    // renderSectionList inserts entries at row 2, before this stretch, so they stack under the
    // heading and the stretch takes the rest of the height.
    m_navigationEntries->addStretch(1);
    auto *scroll = new AppScrollArea;
    scroll->setObjectName(u"navigationScroll"_s);
    // An always-on vertical scroll bar keeps the list's width the same whether or not the entries
    // overflow.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    list->setAutoFillBackground(false); // setWidget() turned it on
    auto *navigationLayout = new QVBoxLayout(m_navigation);
    navigationLayout->setContentsMargins(2, 6, 2, 6);
    navigationLayout->addWidget(scroll);

    m_compactBox = new QWidget(page);
    m_compactBox->setObjectName(u"compactSelectorBox"_s);
    QLabel *selectorLabel = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary,
                                             m_compactBox);
    alignToPageDirection(selectorLabel);
    selectorLabel->setText(u"قسم لوحة المدير"_s);
    m_compactSelector = new QComboBox(m_compactBox);
    m_compactSelector->setObjectName(u"compactSectionSelector"_s);
    m_compactSelector->setAccessibleName(selectorLabel->text());
    m_compactSelector->setMinimumHeight(44);
    m_compactSelector->setIconSize(QSize(20, 20));
    m_compactSelector->setFocusPolicy(Qt::StrongFocus);
    // Each item's data holds its section as an int, which lets a theme change recolour every icon
    // without knowing the list's order.
    followTheme(m_compactSelector, [selector = m_compactSelector](const AppThemeTokens &theme) {
        for (int index = 0; index < selector->count(); ++index) {
            const auto section = static_cast<AdminSection>(selector->itemData(index).toInt());
            selector->setItemIcon(index, makeAppIcon(adminSectionIcon(section), theme.primary));
        }
    });
    auto *compactLayout = new QVBoxLayout(m_compactBox);
    compactLayout->setContentsMargins(0, 0, 0, 0);
    compactLayout->setSpacing(4);
    compactLayout->addWidget(selectorLabel);
    compactLayout->addWidget(m_compactSelector);
    // activated is emitted only for a user's choice, never for setCurrentIndex. The switch goes
    // through goToSection, so unsaved edits are asked about first.
    connect(m_compactSelector, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_compactSelector->itemData(index);
        // Only items carrying a section value lead to a switch.
        if (value.isValid())
            detach(this, goToSection(static_cast<AdminSection>(value.toInt())));
    });

    m_sectionScroll = new AppScrollArea;
    m_sectionScroll->setObjectName(u"sectionScroll"_s);
    m_sectionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_sectionsLayout = new QBoxLayout(QBoxLayout::LeftToRight, page);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->addWidget(m_navigation);
    m_sectionsLayout->addWidget(m_compactBox);
    m_sectionsLayout->addWidget(m_sectionScroll, 1);
    // The wide arrangement is applied at once, so the layout is set before the body's first
    // resize. After this, m_arranged is true and only a real switch between wide and compact does
    // any work.
    arrangeForWidth(AdminSections::wideLayoutMinWidth);
    return page;
}

void AdminPanelPage::arrangeForWidth(int width)
{
    const bool wide = AdminSections::isWideLayout(width);
    // When the wide or compact choice is unchanged, direction, spacing, visibility and focus are
    // left alone.
    if (m_arranged && wide == m_wide)
        return;
    m_arranged = true;
    m_wide = wide;
    // Right to left, the first of the row stands at the right-hand edge.
    m_sectionsLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The wide row separates the column from the section by 16 px; the compact stack uses
    // compactGap.
    m_sectionsLayout->setSpacing(wide ? 16 : compactGap);
    // The focus on the sections' control goes to its counterpart in the other layout. Hidden under the focus, the
    // control would have Qt hand it on to the next field (the support e-mail, its address all selected).
    QWidget *focused = QApplication::focusWidget();
    QWidget *leaving = wide ? m_compactBox : m_navigation;
    const bool focusLeaves = focused && leaving->isAncestorOf(focused);
    QWidget *coming = wide ? m_navigation : m_compactBox;
    // The incoming control is shown before the focus moves, since a hidden widget does not take
    // focus.
    coming->setVisible(true);
    if (focusLeaves) {
        // In the wide layout the focus goes to the entry of the selected section. The entry may be
        // missing if that section is not listed, and the null check covers that case.
        QWidget *counterpart = wide ? static_cast<QWidget *>(m_entries.value(m_controller.selectedSection()))
                                    : m_compactSelector;
        if (counterpart)
            counterpart->setFocus(Qt::OtherFocusReason);
    }
    // The outgoing control is hidden last, after the focus has already left it.
    leaving->setVisible(false);
}

void AdminPanelPage::render()
{
    switch (bodyState()) {
    case BodyState::checkingAccess:
        m_bodyPages->setCurrentWidget(m_loadingPage);
        return;
    case BodyState::accessDenied:
        m_bodyPages->setCurrentWidget(m_deniedPage);
        return;
    case BodyState::sections:
        break;
    }
    // Only an administrator reaches this point, where the section list and the section view are
    // brought up to date.
    m_bodyPages->setCurrentWidget(m_sectionsPage);
    renderSectionList();
    showSelectedSection();
}

void AdminPanelPage::renderSectionList()
{
    const QList<AdminSection> sections = m_controller.visibleSections();
    const AdminSection selected = m_controller.selectedSection();
    // The entries and drop-down items are rebuilt only when the visible sections change, such as
    // when the check reveals a super administrator. Otherwise only the current marks are updated.
    if (sections != m_listedSections) {
        for (AdminNavigationEntry *entry : std::as_const(m_entries))
            delete entry;
        m_entries.clear();
        // The blocker keeps clear and addItem from emitting the combo box's index signals while
        // the items are replaced.
        const QSignalBlocker blocker(m_compactSelector);
        m_compactSelector->clear();
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        int row = 2; // after the heading and its gap
        for (AdminSection section : sections) {
            // The entry gets its parent when it is inserted into the navigation layout.
            auto *entry = new AdminNavigationEntry(section);
            connect(entry, &QAbstractButton::clicked, this, [this, section] { detach(this, goToSection(section)); });
            m_navigationEntries->insertWidget(row++, entry);
            m_entries.insert(section, entry);
            m_compactSelector->addItem(makeAppIcon(adminSectionIcon(section), tokens.primary),
                                       AdminSections::text(section).title, static_cast<int>(section));
        }
        m_listedSections = sections;
    }
    // Each entry fades its fill in or out to match the selection. Entries whose state is unchanged
    // return early.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        it.value()->setCurrent(it.key() == selected);
    const QSignalBlocker blocker(m_compactSelector);
    // findData gives -1 when the selected section is not listed, and the drop-down then shows no
    // item.
    m_compactSelector->setCurrentIndex(m_compactSelector->findData(static_cast<int>(selected)));
}

QCoro::Task<bool> AdminPanelPage::mayLeaveSection()
{
    // Only a view that implements AdminUnsavedEdits can hold back a switch, and only while it
    // reports unsaved edits.
    const auto *edits = dynamic_cast<const AdminUnsavedEdits *>(m_sectionView.data());
    if (!edits || !edits->hasUnsavedEdits())
        co_return true;
    const FlowGuard guard(this);
    // The QPointer becomes null if the view is destroyed while the dialog is open, so the
    // comparison below also fails in that case.
    const QPointer<QWidget> view = m_sectionView;
    const bool leave = co_await m_services.dialogs.confirm(
        this, u"تعديلات غير محفوظة"_s,
        u"في هذا القسم تعديلات لم تُحفظ بعد، وستضيع إذا غادرته. هل تريد المغادرة دون حفظ؟"_s,
        u"المغادرة دون حفظ"_s, u"البقاء في القسم"_s, AppButtonTone::danger);
    // An answer about a section no longer on screen says nothing about the one there now.
    co_return guard.alive() && leave && view == m_sectionView;
}

QCoro::Task<> AdminPanelPage::goToSection(AdminSection section)
{
    // Choosing the section already shown asks nothing and changes nothing.
    if (section == m_controller.selectedSection())
        co_return;
    const FlowGuard guard(this);
    const bool leave = co_await mayLeaveSection();
    if (!guard.alive())
        co_return;
    if (!leave) {
        renderSectionList(); // the drop-down shows the section on screen again
        co_return;
    }
    // selectSection emits changed(), and the resulting render shows the new section and moves the
    // current marks.
    m_controller.selectSection(section);
}

void AdminPanelPage::showSelectedSection()
{
    const AdminSection selected = m_controller.selectedSection();
    // Renders that do not change the section keep the existing view and its unsaved state.
    if (m_shownSection == selected)
        return;
    // A section's messages speak of it: they go with it.
    if (m_shownSection)
        m_messages->clear();
    // m_shownSection is set before the new view is built, so a render during building does not
    // build a second view.
    m_shownSection = selected;

    auto *column = new QWidget;
    column->setObjectName(u"sectionColumn"_s);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 4, 12);
    layout->setSpacing(0);
    layout->addWidget(new AdminSectionHeader(selected, column));
    layout->addSpacing(headerGap);
    // Each section view receives the shared services, the panel controller and the page's message
    // area.
    const AdminSectionContext context{m_services, m_controller, *m_messages};
    m_sectionView = createAdminSectionView(selected, context);
    layout->addWidget(m_sectionView);
    layout->addStretch(1);
    m_sectionScroll->setWidget(column); // the previous section's view goes with its column
    column->setAutoFillBackground(false); // setWidget() turned it on
}
