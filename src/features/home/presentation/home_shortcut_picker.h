#pragma once

#include "shared/presentation/widgets/app_main_section.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>

class QCheckBox;

// The dialog in which a teacher ticks the areas to pin to the home screen. Accepted ("حفظ") means the ticked set
// is the new choice; nothing is stored here.
class HomeShortcutPicker : public QDialog
{
    Q_OBJECT

public:
    explicit HomeShortcutPicker(const QList<AppMainSection> &current, QWidget *parent = nullptr);

    const QSet<AppMainSection> &workingSet() const { return m_workingSet; }
    // The ticked sections in catalog order.
    QList<AppMainSection> chosenSections() const;
    QCheckBox *checkBoxFor(AppMainSection section) const { return m_checkBoxes.value(section); }

public Q_SLOTS:
    void restoreDefaults();

private:
    void setChosen(AppMainSection section, bool chosen);
    void showWorkingSet();

    QSet<AppMainSection> m_workingSet;
    QHash<AppMainSection, QCheckBox *> m_checkBoxes;
};
