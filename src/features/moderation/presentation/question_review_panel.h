#pragma once

#include "core/moderation/moderation_access_snapshot.h"
#include "features/moderation/presentation/moderation_pages_services.h"
#include "features/moderation/presentation/question_review_controller.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppBadge;
class AppLoadStateStack;
class AppSecondaryButton;
class QComboBox;
class QLabel;
class QLineEdit;
class ReviewCardList;

// The review queue of the reports in the viewer's scope: counters, search and filters, and a card per report with
// the decisions this viewer is offered. Loads itself when made and after its own decisions. It assumes no page
// around it: give it a bounded height (the queue takes what is left below the counters and the toolbar); its
// messages show on its own message bar.
class QuestionReviewPanel : public QWidget
{
    Q_OBJECT

public:
    // messages: where the results of its actions go (failed: it says what went wrong); empty: its own message bar.
    QuestionReviewPanel(ModerationPagesServices services, ModerationAccessSnapshot access,
                        std::function<void(const QString &text, ReviewMessageKind kind)> messages = {},
                        QWidget *parent = nullptr);
    ~QuestionReviewPanel() override;

    const ModerationAccessSnapshot &access() const { return m_controller.access(); }
    QuestionReviewController &controller() { return m_controller; }
    ReviewCardList &cardList() const { return *m_cardList; }
    // The card of a loaded report that passes the filters, made and scrolled into view; null otherwise.
    QWidget *cardOf(const QString &reportId);

private:
    // Where a reload finds the reviewer: the reports in view before it, and the place of the first of them.
    struct KeptPlace {
        QStringList reportIds;
        qsizetype position = -1;
    };
    void render();
    void renderMenus();
    void renderBody();
    void renderBusy();
    QWidget *buildCard(qsizetype index);

    QCoro::Task<std::optional<QString>> askNote(ReviewNoteRequest request);
    QCoro::Task<> review(QString reportId, ReviewDecision decision, bool curatedQuestion = false);
    QCoro::Task<> sendMessage(QString reportId);
    QCoro::Task<> selfOverride(QString reportId);
    QCoro::Task<> showHistory(QString reportId);
    void showMessage(const QString &text, ReviewMessageKind kind);

    ModerationPagesServices m_services;
    std::function<void(const QString &text, ReviewMessageKind kind)> m_messages;
    QuestionReviewController m_controller;
    QWidget *m_counters;
    AppBadge *m_openCounter;
    AppBadge *m_awaitingCounter;
    AppBadge *m_needsChangesCounter;
    AppBadge *m_closedCounter;
    QLineEdit *m_search;
    QComboBox *m_statusMenu;
    QComboBox *m_subjectMenu;
    AppSecondaryButton *m_refreshButton;
    QLabel *m_countLabel;
    AppLoadStateStack *m_body;
    ReviewCardList *m_cardList;
    std::optional<KeptPlace> m_keptPlace;
    QStringList m_listedSubjects;
};
