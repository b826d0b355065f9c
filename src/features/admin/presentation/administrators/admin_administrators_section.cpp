/*
 * Builds the administrators page around an AppLoadStateStack that switches between a spinner, a
 * failure page and the content. The page redraws whenever the controller emits changed(). Cards
 * are rebuilt only when the administrator list differs from the one shown; otherwise only their
 * buttons follow the busy flag and the own-account rule. The add, change and remove buttons start
 * coroutines that show a dialog or a confirmation through DialogPresenter and then pass the answer
 * to the controller, which writes and reloads. The constructor renders once and starts the first
 * load.
 */
#include "features/admin/presentation/administrators/admin_administrators_section.h"

#include "features/admin/presentation/administrators/admin_role_dialog.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The button shows only an icon, so the tooltip also serves as its accessible name. The object
// name is what renderCards() later looks up with findChild.
QToolButton *cardButton(AppIcon icon, const QString &tooltip, const QString &name, QColor ink, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(makeAppIcon(icon, ink));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

AdminAdministratorsSection::AdminAdministratorsSection(const AdminPagesServices &services, QString currentUserId,
                                                       AdminMessages &messages, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(services.dialogs)
    , m_controller(services.backend, std::move(currentUserId))
{
    setObjectName(u"adminAdministratorsSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Both pages exist before the first follow() call, and setAdminFailurePage supplies the third
    // page, so every state has something to show.
    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setLoadingPage(buildLoading());
    m_body->setContent(buildContent());
    setAdminFailurePage(m_body);
    // Retry starts a new load without awaiting it here; the controller's newest-load rule settles
    // overlapping retries.
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.load()); });
    m_layout->addWidget(m_body);

    // Every changed() passes through render(), including the busy flag turning on or off during a
    // write.
    connect(&m_controller, &AdminAdministratorsController::changed, this, &AdminAdministratorsSection::render);
    connect(&m_controller, &AdminAdministratorsController::message, &messages, &AdminMessages::show);
    // The controller's m_loading starts true, so this first render follows the loading state
    // before any request is sent.
    render();
    detach(this, m_controller.load());
}

AdminAdministratorsSection::~AdminAdministratorsSection() = default;

QWidget *AdminAdministratorsSection::bodyView() const
{
    // This returns whichever page the stack shows now, so it changes as loading, failure and
    // content alternate.
    return m_body->currentPage();
}

QWidget *AdminAdministratorsSection::buildLoading()
{
    auto *loading = new QWidget(m_body);
    loading->setObjectName(u"administratorsLoading"_s);
    auto *layout = new QVBoxLayout(loading);
    layout->setContentsMargins(0, 32, 0, 32);
    layout->addWidget(new AppSpinner(40, 4, 2, loading), 0, Qt::AlignCenter);
    return loading;
}

QWidget *AdminAdministratorsSection::buildContent()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *content = new QWidget(m_body);
    content->setObjectName(u"administratorsContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildIntro(content));

    m_add = new AppPrimaryButton(u"إضافة مدير"_s, AppIcon::add, content);
    m_add->setObjectName(u"addAdministrator"_s);
    connect(m_add, &QAbstractButton::clicked, this, [this] { detach(this, assignAdministrator()); });
    m_refresh = new AppSecondaryButton(u"تحديث"_s, AppIcon::refresh, content);
    m_refresh->setObjectName(u"refreshAdministrators"_s);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.load()); });
    // The count label sits at the row's end, after the stretch, away from the two buttons.
    m_count = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textSecondary, content);
    alignToPageDirection(m_count);
    m_count->setObjectName(u"administratorsCount"_s);
    m_count->setWordWrap(false);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addWidget(m_add);
    actions->addWidget(m_refresh);
    actions->addStretch(1);
    actions->addWidget(m_count);
    column->addLayout(actions);

    m_cards = new QWidget(content);
    m_cards->setObjectName(u"administratorCards"_s);
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(12);
    column->addWidget(m_cards);
    return content;
}

void AdminAdministratorsSection::render()
{
    // Nothing below runs unless the content page is shown. While a load is running or has failed,
    // the old cards and buttons are left as they were.
    if (m_body->follow(m_controller.isLoading(), m_controller.errorText()) != AppLoadStateStack::State::loaded)
        return;
    // The add button is off during a write and also when no account is left to promote.
    m_add->setEnabled(m_controller.canAssign());
    m_refresh->setEnabled(!m_controller.isBusy());
    m_count->setText(arabicCount(m_controller.administrators().size(), ArabicNouns::administrator()));
    renderCards();
}

// The cards are made again only for another list; a write that starts or ends only turns their buttons on or off,
// so the button whose click started it is never deleted by it.
void AdminAdministratorsSection::renderCards()
{
    const QList<AdminAdministratorAccount> &administrators = m_controller.administrators();
    // A nullopt compares unequal to any list, so the first loaded list always builds cards, even
    // an empty one. After that, an equal list from a reload leaves the same widgets in place.
    if (m_shownAdministrators != administrators) {
        m_shownAdministrators = administrators;
        // Deleting the old cards also takes them out of m_cardsLayout, so the new ones are
        // appended to an empty column.
        qDeleteAll(m_cardWidgets);
        m_cardWidgets.clear();
        // An empty list gets one placeholder card, which is kept in m_cardWidgets so that the next
        // rebuild deletes it too.
        if (administrators.isEmpty()) {
            const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
            QLabel *none = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, nullptr);
            alignToPageDirection(none);
            none->setObjectName(u"noAdministrators"_s);
            none->setAlignment(Qt::AlignCenter);
            none->setText(u"لا توجد حسابات إدارية مسجلة."_s);
            m_cardWidgets.append(new AppSectionCard(none, QMargins(20, 24, 20, 24), std::nullopt, m_cards));
        } else {
            for (const AdminAdministratorAccount &administrator : administrators)
                m_cardWidgets.append(buildAdministratorCard(administrator, m_cards));
        }
        for (QWidget *card : std::as_const(m_cardWidgets))
            m_cardsLayout->addWidget(card);
        return;
    }
    // The index is bounded by both sizes because the empty case holds one placeholder card but no
    // administrators; the loop then does nothing. Otherwise the lists are equal, so card i belongs
    // to administrator i.
    for (qsizetype index = 0; index < administrators.size() && index < m_cardWidgets.size(); ++index) {
        const bool enabled = m_controller.canChange(administrators.at(index));
        // These names must match the ones given in buildAdministratorCard(), or the buttons keep
        // the state they were built with.
        for (const QString &name : {u"changeRole"_s, u"removeAdministrator"_s}) {
            if (auto *button = m_cardWidgets.at(index)->findChild<QToolButton *>(name))
                button->setEnabled(enabled);
        }
    }
}

QWidget *AdminAdministratorsSection::buildIntro(QWidget *parent)
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *icon = new AppIconTile(AppIcon::shield, 40, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, body);
    QLabel *text = createPlainLabel(chromeFont(this, AppType::body), tokens.textPrimary, body);
    alignToPageDirection(text);
    text->setText(u"إدارة المديرين محصورة بحساب المدير الأعلى. يمكن تعيين مدير عادي أو مدير أعلى وسحب الصلاحية، بينما "
                  u"تمنع قاعدة البيانات خفض أو حذف المدير الأعلى الحالي من هذه الواجهة."_s);
    auto *layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    auto *card = new AppSectionCard(body, QMargins(18, 14, 18, 14), tokens.primarySubtle, parent);
    // The colour taken from tokens above is a snapshot, so followTheme sets it again whenever the
    // theme changes.
    followTheme(card, [card](const AppThemeTokens &theme) { card->setColor(theme.primarySubtle); });
    card->setObjectName(u"administratorsIntro"_s);
    return card;
}

QWidget *AdminAdministratorsSection::buildAdministratorCard(const AdminAdministratorAccount &administrator,
                                                            QWidget *parent)
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const bool own = m_controller.isOwnAccount(administrator);
    // A super administrator's card shows the shield icon; every other role shows the person icon.
    auto *avatar = new AppIconTile(administrator.isSuperAdmin() ? AppIcon::adminShield : AppIcon::person, 48,
                                   &AppThemeTokens::primarySubtle, &AppThemeTokens::primary, body);
    QLabel *name = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(name);
    name->setObjectName(u"administratorName"_s);
    name->setText(AdminAdministrators::shownName(administrator));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(name);
    // The email gets its own line only when a full name exists; otherwise only the name line from
    // shownName appears.
    if (!administrator.fullName.isEmpty()) {
        QLabel *email = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, body);
        alignToPageDirection(email);
        email->setObjectName(u"administratorEmail"_s);
        email->setText(administrator.email);
        texts->addWidget(email);
    }
    auto *badges = new QHBoxLayout;
    badges->setSpacing(6);
    auto *role = new AppBadge(administrator.roleLabel(), body);
    role->setObjectName(u"roleBadge"_s);
    badges->addWidget(role);
    if (own) {
        auto *current = new AppBadge(u"الحساب الحالي"_s, body);
        current->setObjectName(u"currentAccountBadge"_s);
        badges->addWidget(current);
    }
    badges->addStretch(1);
    texts->addLayout(badges);
    if (!administrator.note.isEmpty()) {
        QLabel *note = createPlainLabel(chromeFont(this, AppType::note), tokens.textMuted, body);
        alignToPageDirection(note);
        note->setObjectName(u"administratorNote"_s);
        note->setText(administrator.note);
        texts->addWidget(note);
    }

    // This is the state at build time. Later changes of the busy flag reach these buttons through
    // renderCards() by their object names.
    const bool enabled = m_controller.canChange(administrator);
    QToolButton *change = cardButton(AppIcon::edit, u"تغيير الدور"_s, u"changeRole"_s, tokens.primary, body);
    setAdminThemeIcon(change, AppIcon::edit);
    change->setEnabled(enabled);
    // The card's own copy of the administrator is captured, so the click still works on the right
    // account after the controller's lists are replaced.
    connect(change, &QToolButton::clicked, this, [this, administrator] { detach(this, changeRole(administrator)); });
    QToolButton *remove = cardButton(AppIcon::minusCircle, u"سحب صلاحية المدير"_s, u"removeAdministrator"_s,
                                     tokens.danger, body);
    remove->setEnabled(enabled);
    connect(remove, &QToolButton::clicked, this,
            [this, administrator] { detach(this, removeAdministrator(administrator)); });
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch(1);

    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(avatar, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addLayout(buttons);
    auto *card = new AppSectionCard(body, QMargins(18, 14, 18, 14), std::nullopt, parent);
    card->setObjectName(u"administratorCard"_s);
    return card;
}

QCoro::Task<> AdminAdministratorsSection::assignAdministrator()
{
    // The enabled rule is checked again, because the flow is public and may be called while busy
    // or with no candidates.
    if (!m_controller.canAssign())
        co_return;
    const FlowGuard guard(this);
    auto *dialog = new AdminRoleDialog(m_controller.candidates(), this);
    // Both guards are needed: the dialog can be deleted while it is open along with its parent
    // section, and then it must not be read.
    const QPointer<AdminRoleDialog> dialogGuard(dialog);
    const int result = co_await m_dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return; // the section, and the dialog with it, is gone
    // All answers are copied out before the delete; the dialog pointer is not used after it.
    const QString userId = dialog->chosenUserId();
    const QString role = dialog->chosenRole();
    const QString note = dialog->note();
    delete dialog;
    // Cancelling gives no user id, and the grant is skipped; an accepted dialog with no account
    // chosen is skipped the same way.
    if (result != QDialog::Accepted || userId.isEmpty())
        co_return;
    co_await m_controller.saveRole(userId, role, note);
}

QCoro::Task<> AdminAdministratorsSection::changeRole(AdminAdministratorAccount administrator)
{
    // The same check as the button's enabled state, so a call while busy or on one's own card
    // opens no dialog.
    if (!m_controller.canChange(administrator))
        co_return;
    const FlowGuard guard(this);
    auto *dialog = new AdminRoleDialog(administrator, this);
    const QPointer<AdminRoleDialog> dialogGuard(dialog);
    const int result = co_await m_dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return; // the section, and the dialog with it, is gone
    const QString role = dialog->chosenRole();
    const QString note = dialog->note();
    delete dialog;
    if (result != QDialog::Accepted)
        co_return;
    // The id comes from the copy taken at click time, not from the dialog, because the changing
    // dialog has no account picker.
    co_await m_controller.saveRole(administrator.userId, role, note);
}

QCoro::Task<> AdminAdministratorsSection::removeAdministrator(AdminAdministratorAccount administrator)
{
    if (!m_controller.canChange(administrator))
        co_return;
    const FlowGuard guard(this);
    const bool confirmed = co_await m_dialogs.confirm(this, u"سحب صلاحية المدير"_s,
                                                      u"هل تريد سحب الصلاحية الإدارية من «"_s
                                                          + AdminAdministrators::shownName(administrator)
                                                          + u"»؟ سيبقى حساب المستخدم نفسه دون حذف."_s,
                                                      u"سحب الصلاحية"_s, u"تراجع"_s);
    // The section may be gone when the confirmation closes. Both that and a refusal end the flow
    // before the controller is touched.
    if (!guard.alive() || !confirmed)
        co_return;
    // The controller checks canChange() again, since a write may have started while the
    // confirmation was open.
    co_await m_controller.removeAdministrator(std::move(administrator));
}
