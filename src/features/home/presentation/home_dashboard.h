#pragma once

#include "features/home/data/home_profile.h"
#include "shared/presentation/widgets/app_main_section.h"

#include <QList>
#include <QWidget>

class AppColumnGrid;
class AppIconTile;
class AppSecondaryButton;
class HomeCard;
class HomeMenuButton;
class AppBadge;
class HomeShortcutCard;
class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The home screen's content column: header, greeting, active subject, shortcuts and account status. It shows what
// it is given and reports taps; the home screen routes them.
class HomeDashboard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideBySideGreetingWidth = 700;
    static constexpr int sideBySideSubjectWidth = 660;
    static constexpr int twoShortcutColumnsWidth = 700;

    explicit HomeDashboard(QWidget *parent = nullptr);

    void setRecord(const HomeProfileRecord &record);
    void setShortcuts(const QList<AppMainSection> &shortcuts);
    void setUnreadCount(int count);
    // The menu button stands in the header only while the sidebar lives in the drawer.
    void setDrawerMode(bool drawerMode);
    // A strip of the screen's own (a section opening, or why it did not), shown under the header; the dashboard
    // takes it.
    void setStatusStrip(QWidget *strip);

    QList<HomeShortcutCard *> shortcutCards() const { return m_shortcutCards; }
    int shortcutColumns() const;

Q_SIGNALS:
    void sectionRequested(AppMainSection section);
    // The subject card's button: the settings, on the subject section.
    void subjectSettingsRequested();
    void customizeRequested();
    void menuRequested();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildGreetingCard();
    QWidget *buildSubjectCard();
    QWidget *buildAccountCard();
    void showSubject(const std::optional<HomeActiveSubject> &subject);
    void arrangeForWidth();

    HomeMenuButton *m_menuButton;
    QLabel *m_greetingTitle;
    AppBadge *m_statusPill;
    QBoxLayout *m_greetingLayout;
    HomeCard *m_greetingCard;
    HomeCard *m_subjectCard;
    AppIconTile *m_subjectTile;
    QLabel *m_subjectHeading;
    QLabel *m_subjectName;
    QLabel *m_subjectHint;
    QWidget *m_subjectPills;
    QVBoxLayout *m_statusSlot;
    QList<AppBadge *> m_scopePills;
    AppSecondaryButton *m_subjectButton;
    QBoxLayout *m_subjectLayout;
    AppColumnGrid *m_shortcutGrid;
    HomeCard *m_emptyShortcuts;
    QList<HomeShortcutCard *> m_shortcutCards;
    QList<AppMainSection> m_shortcuts;
    QLabel *m_accountValue;
    QPushButton *m_customizeButton = nullptr;
    int m_unreadCount = 0;
};
