#pragma once

#include "features/admin/data/question_sources_admin_repository.h"
#include "features/admin/domain/admin_question_source.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "platform/async/busy_write.h"
#include "platform/async/latest_request.h"
#include "platform/backend/creation_request_id.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The question-sources section's state: the sources with the active subjects (the dialog's choices and the cards'
// subject labels), a full load and the writes (add, edit, switch, delete), one write at a time, each followed by a
// reload of the sources alone. A full load and a write's reload may overlap: the one started last sets the list.
// changed() announces every change.
class AdminQuestionSourcesController : public QObject
{
    Q_OBJECT

public:
    explicit AdminQuestionSourcesController(BackendClient &backend, QObject *parent = nullptr);
    ~AdminQuestionSourcesController() override;

    const QList<AdminQuestionSource> &sources() const { return m_sources; }
    const QList<AdminSubjectCatalogItem> &subjects() const { return m_subjects; }
    bool isLoading() const { return m_loadingSources; }
    bool isBusy() const { return m_sourceBusy; }
    // While set, the error card stands in place of the list.
    const std::optional<QString> &errorText() const { return m_sourcesError; }
    // Whether sources() is what the last read of them that ended brought: false before the first one ends and after
    // a failed one, when no count of them was read.
    bool isListRead() const { return m_sourcesRead; }
    // The error is that the backend lacks the sources' table or a procedure: it is to be set up.
    bool isSetUpNeeded() const { return m_sourcesError && m_setUpNeeded; }

    // Sources and subjects together; a no-op while one runs. A failure keeps both lists and sets the error.
    QCoro::Task<> loadSources();
    // Each a no-op while a write runs. Nothing is thrown; the result is a message.
    QCoro::Task<> addSource(AdminQuestionSource source);
    QCoro::Task<> updateSource(AdminQuestionSource source);
    QCoro::Task<> toggleSource(AdminQuestionSource source, bool enabled);
    QCoro::Task<> deleteSource(AdminQuestionSource source);
    // The number of curated questions that a deletion takes with the source; none when it cannot be read. Busy while
    // it reads.
    QCoro::Task<std::optional<qint64>> curatedQuestionCount(AdminQuestionSource source);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    // What the writes on a listed source share: the busy flag, the messages, the reload, a source gone meanwhile.
    BusyWrite writeSteps(const QString &sourceId);
    // The sources alone; a failed read keeps the list and sets the error, which says that the write went (written)
    // or is the read's own failure.
    QCoro::Task<> loadSourcesAfterWrite(bool written);
    // After an add whose outcome is unknown: the sources as the backend holds them; a failed read keeps the list.
    QCoro::Task<> reloadAfterUnknownOutcome();
    // After a failed write: reloads the sources and tells whether the one written is no longer among them.
    QCoro::Task<bool> reloadFindsGone(QString sourceId);
    void setBusy(bool busy);

    QuestionSourcesAdminRepository m_repository;
    // The same source added again after an answer that never came keeps its request id, also from a dialog opened
    // anew after the administrator left the panel: it is found, not made twice.
    CreationRequests &m_creations;
    QList<AdminQuestionSource> m_sources;
    QList<AdminSubjectCatalogItem> m_subjects;
    bool m_loadingSources = false;
    bool m_sourceBusy = false;
    std::optional<QString> m_sourcesError;
    bool m_sourcesRead = false;
    bool m_setUpNeeded = false;
    LatestRequest m_sourceLists; // the list load started last owns the list
};
