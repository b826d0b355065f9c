#pragma once

#include "features/admin/domain/admin_subject_catalog_entry.h"
#include "shared/presentation/widgets/app_form_dialog.h"

#include <QList>

#include <optional>

class AppSwitch;
class QLineEdit;

// Adds a catalog entry (without an entry) or edits one: six texts, of which stage, grade, period and subject are
// required, and the active switch. "حفظ" closes the dialog only when the required texts are filled.
class AdminSubjectEditorDialog : public AppFormDialog
{
    Q_OBJECT

public:
    static constexpr int maxFieldLength = 200;

    // draft: what the fields show (the entry's values, or what was typed before a failed save).
    AdminSubjectEditorDialog(const std::optional<AdminSubjectCatalogEntry> &entry,
                             const AdminSubjectCatalogDraft &draft, QWidget *parent = nullptr);

    // The six fields in order: stage, grade, period, subject, track, version.
    const QList<QLineEdit *> &fields() const { return m_fields; }
    AppSwitch *activeSwitch() const { return m_active; }
    AdminSubjectCatalogDraft draft() const;

    // Accepts only with the required texts filled.
    void trySave();

private:
    void updateSwitch();

    std::optional<AdminSubjectCatalogEntry> m_entry;
    QList<QLineEdit *> m_fields;
    AppSwitch *m_active;
};
