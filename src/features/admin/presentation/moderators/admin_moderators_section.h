#pragma once

#include "features/admin/presentation/moderators/admin_moderators_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AdminMessages;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The moderators section: every assignment as a card, appointing a moderator and editing an assignment in the
// moderator editor, switching an assignment on or off and revoking it.
class AdminModeratorsSection : public QWidget
{
    Q_OBJECT

public:
    AdminModeratorsSection(const AdminPagesServices &services, AdminMessages &messages, QWidget *parent = nullptr);
    ~AdminModeratorsSection() override;

    AdminModeratorsController &controller() { return m_controller; }
    QWidget *bodyView() const { return m_bodyView; }

    // The flows the buttons start. An assignment of none appoints a new moderator.
    QCoro::Task<> openEditor(std::optional<QuestionModeratorAssignment> assignment);
    QCoro::Task<> removeAssignment(QuestionModeratorAssignment assignment);

private:
    void render();
    QWidget *buildAssignmentCard(const QuestionModeratorAssignment &assignment);

    DialogPresenter &m_dialogs;
    AdminModeratorsController m_controller;
    QVBoxLayout *m_layout;
    QWidget *m_bodyView = nullptr;
};
