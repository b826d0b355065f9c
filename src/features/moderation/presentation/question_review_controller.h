#pragma once

#include "core/moderation/moderation_access_snapshot.h"
#include "core/moderation/review_message_kind.h"
#include "features/moderation/data/question_moderation_repository.h"
#include "features/moderation/domain/review_rules.h"
#include "platform/async/busy_write.h"
#include "platform/async/latest_request.h"
#include "platform/backend/creation_request_id.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class BackendClient;

// The observable state of the review queue: the loaded reports, the filters and what passes them, the counters, the
// load and busy flags. changed() announces every change; message() an action's result for the message bar (failed:
// it says what went wrong). The
// flows stop quietly once the controller is gone; none of them throws.
class QuestionReviewController : public QObject
{
    Q_OBJECT

public:
    QuestionReviewController(BackendClient &backend, ModerationAccessSnapshot access, QObject *parent = nullptr);
    ~QuestionReviewController() override;

    const ModerationAccessSnapshot &access() const { return m_access; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    // The load failure sentence, shown instead of the queue; the last loaded reports stay.
    const std::optional<QString> &errorText() const { return m_errorText; }
    const QList<QuestionReport> &reports() const { return m_reports; }
    const ReviewFilter &filter() const { return m_filter; }
    // Positions in reports() of the reports that pass the filters, in the loaded order.
    const QList<qsizetype> &passing() const { return m_passing; }
    const QStringList &subjects() const { return m_subjects; }
    const ReviewCounters &counters() const { return m_counters; }
    QString countText() const;
    // Whether reports() is what the last load that ended read: false before the first one ends and after a failed
    // one, when the counters and countText() count nothing that was read.
    bool isListRead() const { return m_listRead; }
    ReviewActions actionsFor(const QuestionReport &report) const;

    void setSearch(const QString &search);
    void setStatusFilter(const QString &status);
    // "all", or one of subjects().
    void setSubjectFilter(const QString &subject);

    QCoro::Task<> load();
    // Takes a queue as loaded (where load() ends when the read succeeds); a load still running is left unheard.
    void setReports(QList<QuestionReport> reports);
    // Does nothing while busy. A sent decision reloads the queue; a refused one leaves it as it is.
    QCoro::Task<> review(QString reportId, ReviewDecision decision, QString note);
    QCoro::Task<> sendMessage(QString reportId, QString note);
    // Whether the self-approval may go on to its reason; says why not in a message otherwise. Does not set busy.
    QCoro::Task<bool> checkSelfOverride(QString reportId);
    // Does nothing while busy.
    QCoro::Task<> selfOverride(QString reportId, QString reason);
    // Nothing when the history could not be read (a message says so).
    QCoro::Task<std::optional<QList<QuestionModerationEvent>>> loadHistory(QString reportId);

Q_SIGNALS:
    void changed();
    // A newly loaded list (not a change of the filters): a view rebuilds its cards only then. Comes before the
    // changed() of the same step.
    void listChanged();
    void message(const QString &text, ReviewMessageKind kind);

private:
    // After a refusal: the suspended account's own sentence when the account is suspended, else nothing.
    QCoro::Task<std::optional<QString>> suspensionText(bool refusedForRights);
    void setBusy(bool busy);
    // What every write of the queue shares: the busy mark and how an outcome is told.
    BusyWrite writeSteps();
    void applyFilter();

    QuestionModerationRepository m_repository;
    // The same message to the same report is sent again under its first id, also from the panel opened anew.
    CreationRequests &m_creations;
    ModerationAccessSnapshot m_access;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    bool m_listRead = false;
    QList<QuestionReport> m_reports;
    QStringList m_searchTexts; // reviewSearchText() of each report, computed once per load
    LatestRequest m_loads; // a reload started meanwhile owns the queue
    ReviewFilter m_filter;
    QList<qsizetype> m_passing;
    QStringList m_subjects;
    ReviewCounters m_counters;
};
