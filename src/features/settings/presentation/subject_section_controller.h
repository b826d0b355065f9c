#pragma once

#include "core/academic_calendar/academic_term_service.h"
#include "features/settings/data/subject_settings_repository.h"
#include "features/settings/domain/subject_selection.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class BackendClient;

// The state of the settings screen's subject section: the load of the catalog and the teacher's saved subjects,
// the stage, grade and period choices, the selection, and saving and activating. Every operation reports its own
// failures (in error() or as a message) and never throws.
class SubjectSectionController : public QObject
{
    Q_OBJECT

public:
    explicit SubjectSectionController(BackendClient &backend, QObject *parent = nullptr);
    ~SubjectSectionController() override;

    bool isLoading() const { return m_loading; }
    // Whether a load has shown the subjects once: a later load (after a save) reads them again behind them.
    bool hasLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    // The last load's failure text, shown in place of the section.
    const std::optional<QString> &error() const { return m_error; }
    const SubjectSelection &selection() const { return m_selection; }

    // The shared limit of the two reads; the section's own is 15 seconds.
    void setLoadLimit(std::chrono::milliseconds limit) { m_loadLimit = limit; }

    // Loads may overlap (a retry, the reload after a save or an activation): only the one started last stores
    // what it read.
    QCoro::Task<> load();

    void chooseStage(const QString &stage);
    void chooseGrade(const QString &grade);
    void choosePeriod(const QString &period);
    void toggleSubject(const QJsonObject &row);

    // Replaces the saved subjects with the selection, then reloads.
    QCoro::Task<> save();
    // Makes a saved selection entry the active subject, then reloads (unsaved changes are replaced).
    QCoro::Task<> activate(QJsonObject entry);

Q_SIGNALS:
    void changed();
    // A message for the teacher; staysUntilClosed: the teacher must check what it says (a write that may have gone).
    void messageRequested(const QString &text, bool staysUntilClosed = false);

private:
    void setSaving(bool saving);

    BackendClient &m_backend;
    AcademicTermService m_termService;
    SubjectSettingsRepository m_repository;
    std::chrono::milliseconds m_loadLimit = SubjectSettingsRepository::loadLimit;

    bool m_loading = true;
    bool m_loaded = false;
    bool m_saving = false;
    std::optional<QString> m_error;
    SubjectSelection m_selection;
    LatestRequest m_loads;
};
