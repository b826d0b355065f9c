#pragma once

#include "features/admin/presentation/question_sources/admin_question_sources_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"
#include "shared/presentation/widgets/keyed_widget_rows.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

#include <optional>

class AdminMessages;
class AppLoadStateStack;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The question-sources section: every source as a card with its type, subject or scope, unit lock and board rule;
// adding and editing in the source dialog, switching on and off, deleting a source that is not a system source, and
// opening the curated questions of a source that has them.
class AdminQuestionSourcesSection : public QWidget
{
    Q_OBJECT

public:
    AdminQuestionSourcesSection(const AdminPagesServices &services, AdminMessages &messages, QWidget *parent = nullptr);
    ~AdminQuestionSourcesSection() override;

    AdminQuestionSourcesController &controller() { return m_controller; }
    QWidget *bodyView() const;
    QAbstractButton *addButton() const { return m_addButton; }
    QAbstractButton *refreshButton() const { return m_refreshButton; }
    QLabel *countLabel() const { return m_count; }

    // The flows the buttons start. A source of none adds one.
    QCoro::Task<> openSourceDialog(std::optional<AdminQuestionSource> source);
    QCoro::Task<> confirmDeleteSource(AdminQuestionSource source);
    QCoro::Task<> openSourceQuestions(AdminQuestionSource source);

private:
    void render();
    void renderCards();
    QWidget *buildSourceCard(const AdminQuestionSource &source);
    void buildSourceError();

    DialogPresenter &m_dialogs;
    Clock m_now;
    std::function<QWidget *(AdminQuestionSource source)> m_sourceQuestionsPage;
    AdminQuestionSourcesController m_controller;
    QAbstractButton *m_addButton;
    QAbstractButton *m_refreshButton;
    QLabel *m_count;
    AppLoadStateStack *m_body;
    QWidget *m_list;
    // A source with the label of its subject, as its card shows them.
    struct ShownSource {
        AdminQuestionSource source;
        QString subjectLabel;
        friend bool operator==(const ShownSource &, const ShownSource &) = default;
    };
    KeyedWidgetRows<ShownSource> m_cards;
    bool m_deletionAsked = false; // from the click until the deletion's question is answered
};
