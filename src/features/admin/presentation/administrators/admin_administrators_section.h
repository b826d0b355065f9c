#pragma once

#include "features/admin/presentation/administrators/admin_administrators_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QCoroTask>
#include <QWidget>

class AdminMessages;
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
    QWidget *bodyView() const { return m_bodyView; }

    // The dialogs' flows that the buttons start.
    QCoro::Task<> assignAdministrator();
    QCoro::Task<> changeRole(AdminAdministratorAccount administrator);
    QCoro::Task<> removeAdministrator(AdminAdministratorAccount administrator);

private:
    void render();
    QWidget *buildIntro();
    QWidget *buildAdministratorCard(const AdminAdministratorAccount &administrator);

    DialogPresenter &m_dialogs;
    AdminAdministratorsController m_controller;
    QVBoxLayout *m_layout;
    QWidget *m_bodyView = nullptr;
};
