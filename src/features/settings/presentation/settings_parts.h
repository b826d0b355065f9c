#pragma once

#include "shared/presentation/widgets/app_flow_row.h"
#include "shared/presentation/widgets/app_glyph_view.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/app_switch.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <optional>

class AppIconTile;
class AppPrimaryButton;
class AppSecondaryButton;
class QLabel;
class QVBoxLayout;

// The pieces every section of the settings screen is drawn from.

// The section's whole column: a header card tinted with the primary colour (icon tile, title, description), then
// the body.
QWidget *createSectionFrame(QWidget *body, AppIcon icon, const QString &title, const QString &description);

// A white card holding a column; returns the card, and the column to fill through `column`.
QWidget *createSettingsCard(QVBoxLayout **column);

// A card title (bold) and an optional note under it.
QLabel *createCardTitle(const QString &text, QWidget *parent);
QLabel *createNote(const QString &text, QWidget *parent);
QWidget *createDivider(QWidget *parent);

// What a folder line shows: the folder as chosen, or where the files go when none is.
QString folderLineText(const QString &folder);

// The progress ring shown in place of a section's controls while they load.
QWidget *createProgressIndicator(int verticalSpace, QWidget *parent);
// The box of a section's controls, hidden while they load; returns the column to fill, the box through `box`.
QVBoxLayout *createControlsColumn(QWidget *parent, QWidget **box);

// The settings' icon tile: the primary colour on its light tint, the corners rounded in proportion to the side.
AppIconTile *createSettingsIconTile(AppIcon icon, int size, QWidget *parent);

// A light bordered box: the title in bold over the description, and the switch. Without a handler (setActive
// false) the switch is disabled.
class SettingsSwitchTile : public AppSurface
{
    Q_OBJECT

public:
    SettingsSwitchTile(const QString &title, const QString &description, QWidget *parent = nullptr);

    AppSwitch *settingsSwitch() const { return m_switch; }
    QString title() const;
    // Shows the value without announcing it.
    void setValue(bool on);
    bool value() const;

Q_SIGNALS:
    void toggled(bool on);

private:
    QLabel *m_title;
    AppSwitch *m_switch;
};

// The status line of a section, on a box tinted in its colour: saved, unsaved or saving.
class SettingsSaveStatus : public AppSurface
{
    Q_OBJECT

public:
    explicit SettingsSaveStatus(QWidget *parent = nullptr);

    void setState(bool dirty, bool saving);
    QString text() const;

private:
    AppGlyphView *m_icon;
    QLabel *m_text;
};

// The save and restore buttons of a locally stored section, in a row at the end.
class SettingsSaveButtons : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsSaveButtons(QWidget *parent = nullptr);

    AppPrimaryButton *saveButton() const { return m_save; }
    AppSecondaryButton *restoreButton() const { return m_restore; }
    // blocked: another operation of the section (a backup being created) keeps both buttons off.
    void setState(bool dirty, bool saving, bool blocked = false);

Q_SIGNALS:
    void saveRequested();
    void restoreRequested();

private:
    AppPrimaryButton *m_save;
    AppSecondaryButton *m_restore;
    AppFlowRow *m_flow;
};

// A white box outlined in a colour: the icon and the bold title, the message below, and an optional outlined
// button at the end of the box.
class SettingsMessageCard : public AppSurface
{
    Q_OBJECT

public:
    // Without a colour the card takes the theme's primary when it paints, so it follows a theme change.
    SettingsMessageCard(std::optional<QColor> color, AppIcon icon, const QString &title, const QString &message,
                        const QString &actionLabel = {}, QWidget *parent = nullptr);

    QString title() const;
    QString message() const;
    AppSecondaryButton *actionButton() const { return m_action; }

Q_SIGNALS:
    void actionTriggered();

private:
    std::optional<QColor> m_color;
    QLabel *m_title;
    QLabel *m_message;
    AppSecondaryButton *m_action = nullptr;
};

// A row of widgets aligned to the end (the left), wrapping onto more lines when narrow.
AppFlowRow *createEndAlignedRow(QWidget *parent);
