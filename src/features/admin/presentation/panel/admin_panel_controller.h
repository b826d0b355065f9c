#pragma once

#include "core/admin/admin_access_repository.h"
#include "core/admin/admin_access_snapshot.h"
#include "core/moderation/moderation_access_snapshot.h"
#include "features/admin/domain/admin_section.h"
#include "features/admin/presentation/overview/admin_overview_controller.h"
#include "features/admin/presentation/shared/admin_message.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The admin panel's state: the signed-in user's rights (checked once, when the panel opens), the section shown and
// the overview's controller, whose counters load after the rights check, for an administrator alone. changed()
// announces every change of the rights and the section.
class AdminPanelController : public QObject
{
    Q_OBJECT

public:
    AdminPanelController(BackendClient &backend, QString initialSectionKey, QObject *parent = nullptr);
    ~AdminPanelController() override;

    AdminSection selectedSection() const { return m_selected; }
    bool isAccessLoading() const { return m_accessLoading; }
    const std::optional<AdminAccessSnapshot> &access() const { return m_access; }
    bool isAdmin() const { return m_access && m_access->isAdmin; }
    bool isSuperAdmin() const { return m_access && m_access->isSuperAdmin; }
    // The signed-in user's id as the panel knows it; empty before the check or without a session.
    QString currentUserId() const;
    QList<AdminSection> visibleSections() const;
    // The review queue the panel hosts sees an administrator, never a moderator.
    ModerationAccessSnapshot reviewQueueAccess() const;

    // The dashboard's counters, kept while the administrator visits other sections.
    AdminOverviewController &overview() { return m_overview; }

    // The rights check, then, for an administrator, the panel's loads. Nothing is thrown.
    QCoro::Task<> initialize();
    // Only a super administrator may open the administrators section; anyone else gets a message and stays.
    void selectSection(AdminSection section);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    AdminAccessRepository m_accessRepository;
    AdminOverviewController m_overview;
    AdminSection m_selected;
    bool m_accessLoading = true;
    std::optional<AdminAccessSnapshot> m_access;
};
