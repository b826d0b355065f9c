/*
 * Shows the moderators section as a load-state stack with a spinner page, a failure page and the
 * content, all driven by the controller's changed() signal. render() reads the controller and
 * hands the assignments to m_cards. m_cards is keyed by user id and rebuilds only the cards whose
 * shown data changed. The buttons start coroutine flows: appoint or edit through the editor
 * dialog, switch an assignment, or confirm and revoke it. Each flow is detached against this
 * widget and returns early while a write runs. Controller messages go straight to the shared
 * AdminMessages.
 */
#include "features/admin/presentation/moderators/admin_moderators_section.h"

#include "features/admin/presentation/moderators/moderator_editor_dialog.h"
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
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used for the empty-state icon and for the tiles of stopped or suspended moderators.
const QColor mutedInk(0x92, 0x9A, 0xAC);
const QColor stoppedFill(0xFA, 0xFB, 0xFD);
// Used for the revoke button's text and icon and for the suspended badge.
const QColor dangerInk(0xC6, 0x28, 0x28);

} // namespace

// Cards are keyed by userId, so one account maps to one card, and each card is built from the
// assignment together with its suspended flag.
AdminModeratorsSection::AdminModeratorsSection(const AdminPagesServices &services, AdminMessages &messages,
                                               QWidget *parent)
    : QWidget(parent)
    , m_dialogs(services.dialogs)
    , m_controller(services.backend)
    , m_cards([](const ShownAssignment &shown) { return shown.assignment.userId; },
              [this](const ShownAssignment &shown) { return buildAssignmentCard(shown.assignment, shown.suspended); })
{
    setObjectName(u"adminModeratorsSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setLoadingPage(buildLoading());
    setAdminFailurePage(m_body);
    m_body->setContent(buildContent());
    layout->addWidget(m_body);

    // The failure page's retry starts a new load, which overtakes any load still running.
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.load()); });
    connect(&m_controller, &AdminModeratorsController::changed, this, &AdminModeratorsSection::render);
    connect(&m_controller, &AdminModeratorsController::message, &messages, &AdminMessages::show);
    // Renders before the first load so the initial state, loading, shows the spinner at once.
    render();
    detach(this, m_controller.load());
}

AdminModeratorsSection::~AdminModeratorsSection() = default;

// Returns whichever page the stack currently shows: loading, failure or content.
QWidget *AdminModeratorsSection::bodyView() const
{
    return m_body->currentPage();
}

QWidget *AdminModeratorsSection::buildLoading()
{
    auto *loading = new QWidget(m_body);
    loading->setObjectName(u"moderatorsLoading"_s);
    auto *layout = new QVBoxLayout(loading);
    layout->setContentsMargins(0, 32, 0, 32);
    layout->addWidget(new AppSpinner(40, 4, 2, loading), 0, Qt::AlignCenter);
    return loading;
}

QWidget *AdminModeratorsSection::buildContent()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *content = new QWidget(m_body);
    content->setObjectName(u"moderatorsContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_appoint = new AppPrimaryButton(u"تعيين مشرف"_s, AppIcon::personOutline, content);
    m_appoint->setObjectName(u"appointModerator"_s);
    // No assignment means the editor opens to appoint a new moderator.
    connect(m_appoint, &QAbstractButton::clicked, this, [this] { detach(this, openEditor(std::nullopt)); });
    m_refresh = new AppSecondaryButton(u"تحديث"_s, AppIcon::refresh, content);
    m_refresh->setObjectName(u"refreshModerators"_s);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.load()); });
    m_count = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textSecondary, content);
    alignToPageDirection(m_count);
    m_count->setObjectName(u"moderatorsCount"_s);
    m_count->setWordWrap(false);
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(10);
    toolbar->addWidget(m_appoint);
    toolbar->addWidget(m_refresh);
    toolbar->addStretch(1);
    toolbar->addWidget(m_count);
    column->addLayout(toolbar);

    m_empty = buildEmpty(content);
    column->addWidget(m_empty);
    // Left empty here; renderCards fills it with the cards.
    m_cardsLayout = new QVBoxLayout;
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(12);
    column->addLayout(m_cardsLayout);
    return content;
}

QWidget *AdminModeratorsSection::buildEmpty(QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // Created without a parent; the section card built around it takes it over.
    auto *body = new QWidget;
    auto *icon = new AppIconTile(AppIcon::groups, 48, Qt::transparent, mutedInk, body);
    QLabel *title = createPlainLabel(chromeFont(this, AppType::label, QFont::ExtraBold), tokens.textPrimary, body);
    alignToPageDirection(title);
    title->setObjectName(u"emptyText"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setText(u"لا يوجد مشرفون حتى الآن"_s);
    QLabel *line = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, body);
    alignToPageDirection(line);
    line->setAlignment(Qt::AlignCenter);
    line->setText(u"يمكن للمدير تعيين مشرف عام أو مشرف لمادة أو عدة مواد."_s);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(8);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addWidget(line);
    auto *card = new AppSectionCard(body, std::nullopt, std::nullopt, parent);
    card->setObjectName(u"noModerators"_s);
    return card;
}

void AdminModeratorsSection::render()
{
    // follow() picks the page; the content controls are updated only when the lists are loaded.
    if (m_body->follow(m_controller.isLoading(), m_controller.errorText()) != AppLoadStateStack::State::loaded)
        return;
    // Appointing needs no running write and at least one loaded account.
    m_appoint->setEnabled(m_controller.canAppoint());
    m_refresh->setEnabled(!m_controller.isBusy());
    m_count->setText(arabicCount(m_controller.assignments().size(), ArabicNouns::moderator()));
    m_empty->setVisible(m_controller.assignments().isEmpty());
    renderCards();
}

// A card is made again only when what it shows changes; a write that starts or ends only turns the controls on or
// off, so the switch or button whose click started it is never deleted by it.
void AdminModeratorsSection::renderCards()
{
    // Labels are part of ShownAssignment, so renaming an account or a subject also counts as a
    // change and rebuilds that card.
    QList<ShownAssignment> shown;
    for (const QuestionModeratorAssignment &assignment : m_controller.assignments()) {
        QStringList labels{m_controller.userLabel(assignment.userId)};
        for (const QString &subjectId : assignment.subjectIds)
            labels.append(m_controller.subjectLabel(subjectId));
        const std::optional<AdminUserSummary> user = m_controller.userFor(assignment.userId);
        // An account missing from the users list counts as not suspended.
        shown.append({assignment, labels, user && user->suspended});
    }
    m_cards.show(m_cardsLayout, shown);
    const bool busy = m_controller.isBusy();
    // Enables or disables every button on every card, the switches included, without rebuilding
    // any card.
    for (QWidget *card : m_cards.widgets()) {
        for (QAbstractButton *action : card->findChildren<QAbstractButton *>())
            action->setEnabled(!busy);
    }
}

QWidget *AdminModeratorsSection::buildAssignmentCard(const QuestionModeratorAssignment &assignment, bool suspended)
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    const AppIcon tileIcon = assignment.isGeneral() ? AppIcon::adminShield : AppIcon::book;
    // The tile is colored only when the assignment is enabled and the account is not suspended;
    // otherwise it takes the stopped colors.
    auto *tile = assignment.enabled && !suspended
        ? new AppIconTile(tileIcon, 44, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, body)
        : new AppIconTile(tileIcon, 44, stoppedFill, mutedInk, body);
    QLabel *name = createPlainLabel(chromeFont(this, AppType::label, QFont::ExtraBold), tokens.textPrimary, body);
    alignToPageDirection(name);
    name->setObjectName(u"moderatorName"_s);
    name->setText(m_controller.userLabel(assignment.userId));
    alignToPageDirection(name);
    QLabel *role = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, body);
    alignToPageDirection(role);
    role->setObjectName(u"moderatorRole"_s);
    role->setText(assignment.roleLabel());
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    if (suspended) {
        // The switch may still be on: it is the account, not the assignment, that keeps this moderator from reviewing.
        auto *roleRow = new QHBoxLayout;
        roleRow->setSpacing(8);
        roleRow->addWidget(role);
        auto *badge = new AppBadge(u"الحساب موقوف"_s, stoppedFill, mutedInk, dangerInk, body);
        badge->setObjectName(u"moderatorSuspended"_s);
        roleRow->addWidget(badge);
        roleRow->addStretch(1);
        texts->addLayout(roleRow);
    } else {
        texts->addWidget(role);
    }
    auto *toggle = new AppSwitch(body);
    toggle->setObjectName(u"moderatorSwitch"_s);
    toggle->setAccessibleName(u"الصلاحية مفعلة"_s);
    toggle->setChecked(assignment.enabled);
    // The switch shows the stored value: the reloaded list shows the change.
    connect(toggle, &QAbstractButton::clicked, this, [this, assignment, toggle](bool on) {
        // Puts the switch back at once, then passes the requested state, on, to the controller;
        // the card is rebuilt after the reload only if the stored value changed.
        toggle->setChecked(assignment.enabled);
        detach(this, m_controller.toggle(assignment, on));
    });
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(tile, 0, Qt::AlignTop);
    head->addLayout(texts, 1);
    head->addWidget(toggle, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(head);
    if (suspended) {
        QLabel *why = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, body);
        why->setObjectName(u"moderatorSuspendedNote"_s);
        why->setWordWrap(true);
        why->setText(u"لا يراجع هذا المشرف الأسئلة ما دام حسابه موقوفًا، وتعود صلاحيته برفع الإيقاف."_s);
        alignToPageDirection(why);
        layout->addWidget(why);
    }

    // Chips appear only for subject assignments; an empty subject list shows a single placeholder
    // chip instead.
    if (assignment.isSubject()) {
        auto *chips = new AppFlowLayout(6, 6);
        if (assignment.subjectIds.isEmpty()) {
            auto *chip = new AppBadge(u"لا توجد مواد مسندة"_s, tokens.surfaceAlt, tokens.border, tokens.textMuted,
                                      body);
            chip->setObjectName(u"subjectChip"_s);
            chips->addWidget(chip);
        }
        for (const QString &subjectId : assignment.subjectIds) {
            auto *chip = new AppBadge(m_controller.subjectLabel(subjectId), body);
            chip->setObjectName(u"subjectChip"_s);
            chips->addWidget(chip);
        }
        layout->addLayout(chips);
    }
    // Shown only when the note is not blank after trimming, though the untrimmed note is
    // displayed.
    if (!assignment.note.trimmed().isEmpty()) {
        QLabel *note = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, body);
        alignToPageDirection(note);
        note->setObjectName(u"moderatorNote"_s);
        note->setText(assignment.note);
        alignToPageDirection(note);
        layout->addWidget(note);
    }

    auto *edit = new AppSecondaryButton(u"تعديل الصلاحية"_s, AppIcon::edit, body);
    edit->setObjectName(u"editModerator"_s);
    connect(edit, &QAbstractButton::clicked, this, [this, assignment] { detach(this, openEditor(assignment)); });
    auto *remove = new QPushButton(u"سحب الصلاحية"_s, body);
    remove->setObjectName(u"removeModerator"_s);
    remove->setFlat(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setIcon(makeAppIcon(AppIcon::minusCircle, dangerInk));
    QPalette removePalette = remove->palette();
    removePalette.setColor(QPalette::ButtonText, dangerInk);
    remove->setPalette(removePalette);
    connect(remove, &QAbstractButton::clicked, this,
            [this, assignment] { detach(this, removeAssignment(assignment)); });
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(edit);
    actions->addWidget(remove);
    actions->addStretch(1);
    layout->addLayout(actions);

    // Parented to the widget that holds the cards layout, so the card lives inside the content
    // page.
    auto *card = new AppSectionCard(body, QMargins(18, 14, 18, 14), std::nullopt, m_cardsLayout->parentWidget());
    card->setObjectName(u"moderatorCard"_s);
    return card;
}

QCoro::Task<> AdminModeratorsSection::openEditor(std::optional<QuestionModeratorAssignment> assignment)
{
    // Refuses to open while a write runs, matching the controller's own guard.
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    auto *dialog = new ModeratorEditorDialog(m_controller.users(), m_controller.subjects(), std::move(assignment),
                                             this);
    // Closing asks before dropping edits only when shown() differs from its value at opening.
    // Because shown() trims the note, typing only spaces into an empty note counts as no change.
    dialog->askBeforeDroppingEdits(m_dialogs, [dialog, opened = dialog->shown()] { return dialog->shown() != opened; });
    // Watches the dialog itself, since the await can outlive it.
    const QPointer<ModeratorEditorDialog> dialogGuard(dialog);
    const int answer = co_await m_dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return; // the section, and the dialog with it, is gone
    // The result is read before the dialog is deleted; anything but Accepted gives none.
    const std::optional<ModeratorEditorResult> result = answer == QDialog::Accepted ? dialog->result() : std::nullopt;
    delete dialog;
    if (!result)
        co_return;
    // The controller ignores this save if a write started while the dialog was open.
    co_await m_controller.saveAssignment(result->userId, result->role, result->enabled, result->note,
                                         result->subjectIds);
}

QCoro::Task<> AdminModeratorsSection::removeAssignment(QuestionModeratorAssignment assignment)
{
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const bool confirmed = co_await m_dialogs.confirm(this, u"سحب صلاحية الإشراف"_s,
                                                      u"هل تريد سحب صلاحية الإشراف من "_s
                                                          + m_controller.userLabel(assignment.userId) + u"؟"_s,
                                                      u"سحب الصلاحية"_s, u"إلغاء"_s);
    // Stops when the section was destroyed during the question or the user declined.
    if (!guard.alive() || !confirmed)
        co_return;
    co_await m_controller.remove(std::move(assignment));
}
