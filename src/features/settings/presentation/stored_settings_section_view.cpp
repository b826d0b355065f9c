/*
 * Builds the card shared by the stored-settings sections. The card has a progress ring, then a
 * controls box whose column holds the section's fields, with headings inserted above the ring and
 * footers appended below. finish() adds the save status and buttons to the controls column and
 * wires the buttons to the section's apply() and restoreDefaults(). It also connects the section's
 * changed signal to refresh(), which swaps the ring for the controls. refresh() uses the status
 * and buttons, so it needs finish() to have run first.
 */
#include "features/settings/presentation/stored_settings_section_view.h"

#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/stored_settings_section.h"
#include "platform/async/detach.h"

#include <QVBoxLayout>

StoredSettingsSectionView::StoredSettingsSectionView(StoredSettingsSection &section, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
{
    // createSettingsCard sets m_column through its out-parameter, and that column's parent widget
    // is the card's content.
    QWidget *card = createSettingsCard(&m_column);
    m_content = m_column->parentWidget();
    m_progress = createProgressIndicator(24, m_content);
    m_column->addWidget(m_progress);
    // Returns the inner column and sets m_controls, the box that holds it, through the
    // out-parameter.
    m_controlsColumn = createControlsColumn(m_content, &m_controls);
    m_column->addWidget(m_controls);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

void StoredSettingsSectionView::finish()
{
    m_status = new SettingsSaveStatus(m_controls);
    m_buttons = new SettingsSaveButtons(m_controls);
    m_controlsColumn->addWidget(m_status);
    m_controlsColumn->addWidget(m_buttons);

    connect(m_buttons, &SettingsSaveButtons::saveRequested, this, [this] { detach(this, m_section.apply()); });
    connect(m_buttons, &SettingsSaveButtons::restoreRequested, this,
            [this] { detach(this, m_section.restoreDefaults()); });
    connect(&m_section, &StoredSettingsSection::changed, this, &StoredSettingsSectionView::refresh);
    refresh();
}

void StoredSettingsSectionView::addHeading(QWidget *widget)
{
    // Each heading goes at the ring's current index, so several headings keep the order they were
    // added in, all above the ring.
    m_column->insertWidget(m_column->indexOf(m_progress), widget);
}

void StoredSettingsSectionView::addFooter(QWidget *widget)
{
    m_column->addWidget(widget);
}

void StoredSettingsSectionView::addControl(QWidget *widget, Qt::Alignment alignment)
{
    m_controlsColumn->addWidget(widget, 0, alignment);
}

void StoredSettingsSectionView::addControlSpacing(int size)
{
    m_controlsColumn->addSpacing(size);
}

void StoredSettingsSectionView::refresh()
{
    const bool loading = m_section.isLoading();
    const bool saving = m_section.isSaving();
    m_progress->setVisible(loading);
    m_controls->setVisible(!loading);
    // Runs before the status and buttons take their state, so the subclass fields match the
    // section on every change.
    showSection();
    m_status->setState(m_section.isDirty(), saving);
    m_buttons->setState(m_section.isDirty(), saving, m_section.isBlocked());
}
