#pragma once

#include "core/moderation/moderation_access_repository.h"
#include "features/moderation/presentation/moderation_pages_services.h"

#include <QCoroTask>
#include <QWidget>

class AppPageShell;
class QStackedWidget;

// The review page the home screen opens: it reads the viewer's review rights once and shows the review panel, or a
// refusal to anyone who is neither an administrator nor an enabled moderator.
class QuestionReviewPage : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionReviewPage(ModerationPagesServices services, QWidget *parent = nullptr);
    ~QuestionReviewPage() override;

    bool isLoading() const { return m_loading; }

private:
    QCoro::Task<> loadAccess();

    ModerationPagesServices m_services;
    ModerationAccessRepository m_access;
    bool m_loading = true;
    QStackedWidget *m_content;
};
