#pragma once

#include "features/settings/presentation/settings_section.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

#include <functional>

class IconTile;
class QComboBox;
class QLabel;

// One entry of the side navigation: icon tile, short title over the description, and the unsaved dot.
class SettingsNavigationItem : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SettingsNavigationItem(SettingsSection section, QWidget *parent = nullptr);

    SettingsSection section() const { return m_section; }
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    void setUnsaved(bool unsaved);
    // The dot, shown while the section holds unsaved edits.
    QWidget *unsavedDot() const { return m_dot; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsSection m_section;
    IconTile *m_tile;
    QLabel *m_title;
    QLabel *m_description;
    QWidget *m_dot;
    bool m_current = false;
};

// The side navigation of the wide layout: the groups, each with its sections.
class SettingsNavigation : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 278;

    explicit SettingsNavigation(QWidget *parent = nullptr);

    SettingsNavigationItem *item(SettingsSection section) const { return m_items.value(section); }
    void showState(SettingsSection current, const std::function<bool(SettingsSection)> &unsaved);

Q_SIGNALS:
    void sectionChosen(SettingsSection section);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHash<SettingsSection, SettingsNavigationItem *> m_items;
};

// The header of the compact layout: the current group and the section drop-down.
class SettingsCompactHeader : public QWidget
{
    Q_OBJECT

public:
    // Item data of the drop-down's entries.
    static constexpr int groupTitleRole = Qt::UserRole + 1;
    static constexpr int unsavedRole = Qt::UserRole + 2;

    explicit SettingsCompactHeader(QWidget *parent = nullptr);

    QComboBox *sectionChoice() const { return m_choice; }
    QString groupTitle() const;
    void showState(SettingsSection current, const std::function<bool(SettingsSection)> &unsaved);

Q_SIGNALS:
    void sectionChosen(SettingsSection section);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconTile *m_groupTile;
    QLabel *m_groupTitle;
    QLabel *m_groupDescription;
    QComboBox *m_choice;
};
