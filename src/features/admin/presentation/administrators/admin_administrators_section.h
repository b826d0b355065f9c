#pragma once

#include "features/admin/presentation/administrators/admin_administrators_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class AdminMessages;
class AppLoadStateStack;
class AppPrimaryButton;
class AppSecondaryButton;
class QLabel;
class QVBoxLayout;

// The administrators section, which only a super administrator is offered: every administrator as a card, granting
// rights to an account, changing an administrator's role and note, and revoking the rights. The backend refuses all
// of it to anyone else and refuses changes to the caller's own account.
class AdminAdministratorsSection : public QWidget
{
    Q_OBJECT

public:
    AdminAdministratorsSection(const AdminPagesServices &services, QString currentUserId, AdminMessages &messages,
                               QWidget *parent = nullptr);
    ~AdminAdministratorsSection() override;

    AdminAdministratorsController &controller() { return m_controller; }
    // The page shown: the progress, the failure card or the list.
    QWidget *bodyView() const;

    // The dialogs' flows that the buttons start.
    QCoro::Task<> assignAdministrator();
    QCoro::Task<> changeRole(AdminAdministratorAccount administrator);
    QCoro::Task<> removeAdministrator(AdminAdministratorAccount administrator);

private:
    void render();
    void renderCards();
    QWidget *buildLoading();
    QWidget *buildContent();
    QWidget *buildIntro(QWidget *parent);
    QWidget *buildAdministratorCard(const AdminAdministratorAccount &administrator, QWidget *parent);

    DialogPresenter &m_dialogs;
    AdminAdministratorsController m_controller;
    QVBoxLayout *m_layout;
    AppLoadStateStack *m_body = nullptr;
    AppPrimaryButton *m_add = nullptr;
    AppSecondaryButton *m_refresh = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QList<QWidget *> m_cardWidgets;
    // What the cards show; nothing until the first list arrives.
    std::optional<QList<AdminAdministratorAccount>> m_shownAdministrators;
};
