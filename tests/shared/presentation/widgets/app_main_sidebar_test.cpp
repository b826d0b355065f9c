/*
 * Runs the main navigation sidebar as a shown window, with a fresh one for each test. A test sets
 * rights, unread count, selection or collapse state through the setters. It then finds buttons by
 * object name, either "entry_" plus the section name or fixed names such as collapseButton, and
 * checks their visibility, text, tooltip, position and signals. Entry order is read from positions
 * on screen, not from child order, so the checks follow the layout. The sidebar only reports
 * clicks on entries and on the collapse button, and the tests confirm that the host decides the
 * selection and the collapsed state.
 */
#include "shared/presentation/widgets/app_main_sidebar.h"
#include "shared/presentation/widgets/app_sidebar_button.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Builds the object name a section's button must carry: "entry_" followed by what
// appMainSectionName returns for that section.
QString entryName(AppMainSection section)
{
    return u"entry_"_s + appMainSectionName(section);
}

} // namespace

class AppMainSidebarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The expanded width and a 1100 px height keep every entry inside the window. Waiting for
        // exposure makes isVisible and geometry meaningful before any test reads them.
        m_sidebar = new AppMainSidebar;
        m_sidebar->resize(AppMainSidebar::expandedWidth, 1100);
        m_sidebar->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sidebar));
    }

    // The sidebar has no parent, so it is deleted here. init builds a new one, so rights,
    // selection and collapse state never carry over between tests.
    void cleanup() { delete m_sidebar; }

    void listsTheEntriesInOrder()
    {
        // Both rights are granted so that every entry is shown. The expected list puts the review
        // entry inside the admin group just before the admin entry, and logout last.
        m_sidebar->setCanReviewQuestions(true);
        m_sidebar->setIsAdmin(true);

        QCOMPARE(shownTextsTopToBottom(),
                 QStringList({u"الرئيسية"_s, u"الأسئلة"_s, u"بطاقات الأسئلة"_s, u"الألعاب"_s, u"التقارير"_s,
                              u"الإشعارات"_s, u"المساعدة"_s, u"الإعدادات"_s, u"مراجعة الأسئلة"_s, u"لوحة المدير"_s,
                              u"تسجيل الخروج"_s}));
    }

    // One row for each combination of the two rights. reviewPlace is matched as a string below:
    // "nowhere" means no visible review button, "after divider" means one below the divider and
    // above settings, and "admin group" means one whose parent is the admin group.
    void placesTheReviewEntryByRights_data()
    {
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("canReview");
        QTest::addColumn<QString>("reviewPlace");
        QTest::newRow("teacher") << false << false << u"nowhere"_s;
        QTest::newRow("reviewer") << false << true << u"after divider"_s;
        QTest::newRow("admin who reviews") << true << true << u"admin group"_s;
        QTest::newRow("admin who does not review") << true << false << u"nowhere"_s;
    }

    void placesTheReviewEntryByRights()
    {
        QFETCH(bool, isAdmin);
        QFETCH(bool, canReview);
        QFETCH(QString, reviewPlace);
        m_sidebar->setIsAdmin(isAdmin);
        m_sidebar->setCanReviewQuestions(canReview);

        // More than one button can carry the review entry's name, so all of them are gathered and
        // only the visible ones kept. Exactly one must be visible whenever a row expects a place.
        QList<AppSidebarButton *> reviews;
        const auto entries = m_sidebar->findChildren<AppSidebarButton *>(entryName(AppMainSection::moderationReview));
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(reviews),
                     [](AppSidebarButton *entry) { return entry->isVisible(); });
        auto *adminGroup = m_sidebar->findChild<QWidget *>(u"adminGroup"_s);
        QCOMPARE(adminGroup->isVisible(), isAdmin);
        QCOMPARE(m_sidebar->findChild<AppSidebarButton *>(entryName(AppMainSection::admin))->isVisible(), isAdmin);

        if (reviewPlace == u"nowhere"_s) {
            QVERIFY(reviews.isEmpty());
            return;
        }
        QCOMPARE(reviews.size(), 1);
        // The parent comparison tells the two placements apart. It must be true only for the
        // admin-group row.
        QCOMPARE(reviews.first()->parentWidget() == adminGroup, reviewPlace == u"admin group"_s);
        if (reviewPlace == u"after divider"_s) {
            // y() is relative to each widget's parent, so the divider, settings and review
            // positions are compared as the layout places them.
            const int dividerY = m_sidebar->findChild<QWidget *>(u"divider"_s)->y();
            const int settingsY = m_sidebar->findChild<QWidget *>(entryName(AppMainSection::settings))->y();
            QVERIFY(reviews.first()->y() > dividerY);
            QVERIFY(reviews.first()->y() < settingsY);
        }
    }

    // The rows show the badge rule. Zero gives no badge text, counts up to 99 show as they are,
    // and 100 and anything above show "99+".
    void showsTheUnreadCountOnTheNotificationsEntry_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("seven") << 7 << u"7"_s;
        QTest::newRow("ninety-nine") << 99 << u"99"_s;
        QTest::newRow("one hundred") << 100 << u"99+"_s;
        QTest::newRow("many") << 2500 << u"99+"_s;
    }

    void showsTheUnreadCountOnTheNotificationsEntry()
    {
        QFETCH(int, count);
        QFETCH(QString, badge);
        m_sidebar->setUnreadCount(count);
        QCOMPARE(m_sidebar->findChild<AppSidebarButton *>(entryName(AppMainSection::notifications))->badgeText(),
                 badge);
        // Only the notifications entry carries the count; home must stay without a badge.
        QCOMPARE(m_sidebar->findChild<AppSidebarButton *>(entryName(AppMainSection::home))->badgeText(), QString());
    }

    void marksOnlyTheSelectedSectionCurrent()
    {
        m_sidebar->setSelectedSection(AppMainSection::games);
        // Every sidebar button is checked, including logout and the collapse button, so exactly
        // one, the games entry, may report itself current.
        const auto entries = m_sidebar->findChildren<AppSidebarButton *>();
        for (AppSidebarButton *entry : entries)
            QCOMPARE(entry->isCurrent(), entry->objectName() == entryName(AppMainSection::games));
    }

    void reportsEveryTappedEntryTheCurrentOneIncluded()
    {
        QSignalSpy selected(m_sidebar, &AppMainSidebar::sectionSelected);
        // Home is already the selected section, as the last check shows, yet clicking it must
        // still emit. The click on reports that follows shows the signals arrive in click order.
        QTest::mouseClick(m_sidebar->findChild<AppSidebarButton *>(entryName(AppMainSection::home)), Qt::LeftButton);
        QTest::mouseClick(m_sidebar->findChild<AppSidebarButton *>(entryName(AppMainSection::reports)), Qt::LeftButton);

        QCOMPARE(selected.count(), 2);
        QCOMPARE(selected.at(0).at(0).value<AppMainSection>(), AppMainSection::home);
        QCOMPARE(selected.at(1).at(0).value<AppMainSection>(), AppMainSection::reports);
        QCOMPARE(m_sidebar->selectedSection(), AppMainSection::home); // the host decides what is current
    }

    void collapsedShowsTooltipsAndNoTexts()
    {
        // Rights are granted so that the admin header and the review entry take part. The collapse
        // button is shown so its tooltip can be checked.
        m_sidebar->setIsAdmin(true);
        m_sidebar->setCanReviewQuestions(true);
        m_sidebar->setShowCollapseButton(true);
        m_sidebar->setCollapsed(true);

        // The width may change over time, so it is polled until it reaches the collapsed width or
        // the default timeout passes.
        QTRY_COMPARE(m_sidebar->width(), AppMainSidebar::collapsedWidth);
        const auto buttons = m_sidebar->findChildren<AppSidebarButton *>();
        for (AppSidebarButton *button : buttons) {
            // Hidden buttons are skipped, since they have nothing on screen to label.
            if (!button->isVisible())
                continue;
            // On failure the object name names the button that broke the rule.
            QVERIFY2(button->text().isEmpty(), qPrintable(button->objectName()));
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        }
        QCOMPARE(m_sidebar->findChild<QWidget *>(u"collapseButton"_s)->toolTip(), u"إظهار القائمة"_s);
        QCOMPARE(m_sidebar->findChild<QWidget *>(u"logoutButton"_s)->toolTip(), u"تسجيل الخروج"_s);
        QCOMPARE(m_sidebar->findChild<QWidget *>(entryName(AppMainSection::questionCards))->toolTip(),
                 u"بطاقات الأسئلة"_s);
        QCOMPARE(m_sidebar->findChild<QWidget *>(u"brandTile"_s)->toolTip(), u"زيلفورا"_s);
        QVERIFY(!m_sidebar->findChild<QWidget *>(u"brandName"_s)->isVisible());
        QVERIFY(!m_sidebar->findChild<QWidget *>(u"adminHeader"_s)->isVisible());

        // Expanding again must bring back the collapse button's label, the admin header and the
        // brand name.
        m_sidebar->setCollapsed(false);
        QTRY_COMPARE(m_sidebar->width(), AppMainSidebar::expandedWidth);
        QCOMPARE(m_sidebar->findChild<AppSidebarButton *>(u"collapseButton"_s)->text(), u"إخفاء القائمة"_s);
        QVERIFY(m_sidebar->findChild<QWidget *>(u"adminHeader"_s)->isVisible());
        QVERIFY(m_sidebar->findChild<QWidget *>(u"brandName"_s)->isVisible());
    }

    void theButtonsReportTheirRequests()
    {
        // The collapse button is shown first; hidden, it could not take the click.
        m_sidebar->setShowCollapseButton(true);
        QSignalSpy toggled(m_sidebar, &AppMainSidebar::collapseToggleRequested);
        QSignalSpy loggedOut(m_sidebar, &AppMainSidebar::logoutRequested);

        QTest::mouseClick(m_sidebar->findChild<QWidget *>(u"collapseButton"_s), Qt::LeftButton);
        QTest::mouseClick(m_sidebar->findChild<QWidget *>(u"logoutButton"_s), Qt::LeftButton);

        QCOMPARE(toggled.count(), 1);
        QCOMPARE(loggedOut.count(), 1);
        QVERIFY(!m_sidebar->isCollapsed()); // the host flips it
    }

    void withoutTheCollapseButtonTheListFollowsTheBrand()
    {
        // Without the collapse button, the entry scroll area must move up under the brand block.
        m_sidebar->setShowCollapseButton(false);
        auto *brand = m_sidebar->findChild<QWidget *>(u"brandBlock"_s);
        auto *list = m_sidebar->findChild<QWidget *>(u"entryScrollArea"_s);
        QVERIFY(!m_sidebar->findChild<QWidget *>(u"collapseButton"_s)->isVisible());
        // QRect::bottom() is top plus height minus one, so this allows a gap of under 20 px. The
        // check is polled while the layout settles.
        QTRY_VERIFY(list->y() - brand->geometry().bottom() < 20);
    }

private:
    // Drops hidden buttons and the collapse button, then sorts the rest by their top edge in
    // sidebar coordinates. Buttons sit in different parents, such as the admin group, so
    // parent-relative y() would not order them.
    QStringList shownTextsTopToBottom() const
    {
        auto buttons = m_sidebar->findChildren<AppSidebarButton *>();
        buttons.removeIf([](AppSidebarButton *button) {
            return !button->isVisible() || button->objectName() == u"collapseButton"_s;
        });
        // mapTo turns each button's local origin into a point in the sidebar, giving one shared
        // vertical axis.
        const auto top = [this](const QWidget *widget) { return widget->mapTo(m_sidebar, QPoint(0, 0)).y(); };
        std::sort(buttons.begin(), buttons.end(),
                  [&](const QWidget *a, const QWidget *b) { return top(a) < top(b); });
        QStringList texts;
        for (const AppSidebarButton *button : std::as_const(buttons))
            texts.append(button->text());
        return texts;
    }

    // Created in init and deleted in cleanup.
    AppMainSidebar *m_sidebar = nullptr;
};

QTEST_MAIN(AppMainSidebarTest)
#include "app_main_sidebar_test.moc"
