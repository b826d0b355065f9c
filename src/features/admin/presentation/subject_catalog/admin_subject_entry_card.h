#pragma once

#include "features/admin/domain/admin_subject_catalog_entry.h"
#include "shared/presentation/widgets/app_surface.h"

class AppSwitch;
class QToolButton;

// One entry of the catalog: the book tile, the subject with its scope, version and link badges, and its switch,
// edit and delete actions.
class AdminSubjectEntryCard : public AppSurface
{
    Q_OBJECT

public:
    AdminSubjectEntryCard(const AdminSubjectCatalogEntry &entry, bool busy, QWidget *parent = nullptr);

    const QString &entryId() const { return m_entryId; }
    AppSwitch *activeSwitch() const { return m_switch; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    // While a write runs, the card's actions wait.
    void setBusy(bool busy);

private:
    QString m_entryId;
    bool m_canSwitch;
    bool m_canDelete;
    AppSwitch *m_switch;
    QToolButton *m_edit;
    QToolButton *m_delete;
};
