#pragma once

#include <QCoroTask>
#include <QWidget>

// One section of the settings screen, which drives every section through this interface. A section loads its stored
// values in its own private load, keeps an edited copy beside the saved one and reports with setHasUnsavedChanges()
// whether they differ; changed() announces every move of that flag and of the saving flag.
//
// applySettings() and restoreDefaults() run the steps every section shares: one save or restore at a time (the saving
// flag), the section's own store operation, then, if the section still exists, the edits count as saved. A failure of
// the store operation keeps the edits and reaches the caller, which shows the section's message; the saving flag goes
// off in every case.
class AppSettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit AppSettingsSection(QWidget *parent = nullptr);
    ~AppSettingsSection() override;

    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    bool isSaving() const { return m_saving; }

    // Nothing happens unless there are unsaved changes and no save or restore runs.
    QCoro::Task<> applySettings();
    // Nothing happens while a save or restore runs. No question is asked.
    QCoro::Task<> restoreDefaults();

Q_SIGNALS:
    void changed();

protected:
    void setHasUnsavedChanges(bool unsaved);

    // Writes the edited copy; afterwards it is the saved copy.
    virtual QCoro::Task<> saveSettings() = 0;
    // Removes the stored values, so that the defaults apply; afterwards both copies are the defaults.
    virtual QCoro::Task<> restoreStoredDefaults() = 0;

private:
    void setSaving(bool saving);

    bool m_hasUnsavedChanges = false;
    bool m_saving = false;
};
