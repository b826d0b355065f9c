#pragma once

#include "features/admin/presentation/moderators/admin_moderators_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"
#include "shared/presentation/widgets/keyed_widget_rows.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AdminMessages;
class AppLoadStateStack;
class QAbstractButton;
class QLabel;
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
    QWidget *bodyView() const;

    // The flows the buttons start. An assignment of none appoints a new moderator.
    QCoro::Task<> openEditor(std::optional<QuestionModeratorAssignment> assignment);
    QCoro::Task<> removeAssignment(QuestionModeratorAssignment assignment);

private:
    QWidget *buildLoading();
    QWidget *buildContent();
    QWidget *buildEmpty(QWidget *parent);
    void render();
    void renderCards();
    QWidget *buildAssignmentCard(const QuestionModeratorAssignment &assignment, bool suspended);

    DialogPresenter &m_dialogs;
    AdminModeratorsController m_controller;
    AppLoadStateStack *m_body;
    QAbstractButton *m_appoint = nullptr;
    QAbstractButton *m_refresh = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_empty = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    // An assignment with the labels of its account and subjects, as its card shows them.
    struct ShownAssignment {
        QuestionModeratorAssignment assignment;
        QStringList labels;
        bool suspended = false;
        friend bool operator==(const ShownAssignment &, const ShownAssignment &) = default;
    };
    KeyedWidgetRows<ShownAssignment> m_cards;
};
