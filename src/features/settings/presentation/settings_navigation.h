#pragma once

#include "features/settings/presentation/settings_section.h"
#include "shared/presentation/widgets/app_surface.h"

#include <QAbstractButton>
#include <QHash>

#include <chrono>
#include <functional>
#include <memory>

class AppIconTile;
class ClockTimer;
class TimerClock;
class QComboBox;
class QLabel;

// One entry of the side navigation: icon tile, short title over the description, and the unsaved dot.
class SettingsNavigationItem : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds highlightDuration{200};

    explicit SettingsNavigationItem(SettingsSection section, QWidget *parent = nullptr);
    ~SettingsNavigationItem() override;

    SettingsSection section() const { return m_section; }
    // With a clock the highlight's background fades in or out over highlightDuration; without one it changes at once.
    // The clock must outlive the item.
    void setClock(TimerClock *clock) { m_clock = clock; }
    void setCurrent(bool current);
    // How far the highlight's background stands, from 0 (none) to 1 (full).
    double highlightLevel() const { return m_highlight; }
    bool isCurrent() const { return m_current; }
    void setUnsaved(bool unsaved);
    // The dot, shown while the section holds unsaved edits.
    QWidget *unsavedDot() const { return m_dot; }
    QLabel *description() const { return m_description; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsSection m_section;
    AppIconTile *m_tile;
    QLabel *m_title;
    QLabel *m_description;
    QWidget *m_dot;
    bool m_current = false;
    TimerClock *m_clock = nullptr;
    std::unique_ptr<ClockTimer> m_highlightTimer;
    double m_highlight = 0.0;
};

// The side navigation of the wide layout: the groups, each with its sections.
class SettingsNavigation : public AppSurface
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 278;

    explicit SettingsNavigation(QWidget *parent = nullptr);

    SettingsNavigationItem *item(SettingsSection section) const { return m_items.value(section); }
    // The clock the highlights move on (see SettingsNavigationItem::setClock).
    void setClock(TimerClock *clock);
    void showState(SettingsSection current, const std::function<bool(SettingsSection)> &unsaved);

Q_SIGNALS:
    void sectionChosen(SettingsSection section);

private:
    QHash<SettingsSection, SettingsNavigationItem *> m_items;
};

// The header of the compact layout: the current group and the section drop-down.
class SettingsCompactHeader : public AppSurface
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

private:
    AppIconTile *m_groupTile;
    QLabel *m_groupTitle;
    QLabel *m_groupDescription;
    QComboBox *m_choice;
};
