#include "core/admin/admin_access_resolver.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

class AdminAccessResolverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decidesRightsFromTheAdminRowAndApplicationMetadata_data();
    void decidesRightsFromTheAdminRowAndApplicationMetadata();
};

void AdminAccessResolverTest::decidesRightsFromTheAdminRowAndApplicationMetadata_data()
{
    QTest::addColumn<bool>("hasAdminRow");
    QTest::addColumn<QString>("adminRole");
    QTest::addColumn<QJsonObject>("appMetadata");
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<bool>("isSuperAdmin");

    const QJsonObject none;
    const auto role = [](const QString &value) { return QJsonObject{{u"role"_s, value}}; };

    QTest::newRow("no row/no role") << false << QString() << none << false << false;
    QTest::newRow("no row/teacher role") << false << QString() << role(u"teacher"_s) << false << false;
    QTest::newRow("no row/admin") << false << QString() << role(u"admin"_s) << true << false;
    QTest::newRow("no row/admin with spaces and capitals") << false << QString() << role(u"  Admin "_s) << true
                                                           << false;
    QTest::newRow("no row/super_admin") << false << QString() << role(u"super_admin"_s) << true << true;
    QTest::newRow("no row/owner") << false << QString() << role(u"OWNER"_s) << true << true;
    QTest::newRow("no row/role not a text") << false << QString() << QJsonObject{{u"role"_s, 1}} << false << false;
    QTest::newRow("row/super_admin") << true << u"super_admin"_s << none << true << true;
    QTest::newRow("row/super_admin padded") << true << u" Super_Admin "_s << none << true << true;
    QTest::newRow("row/admin") << true << u"admin"_s << role(u"teacher"_s) << true << false;
    QTest::newRow("row/empty role") << true << QString() << none << true << false;
    QTest::newRow("row/owner counts only in metadata") << true << u"owner"_s << none << true << false;
    QTest::newRow("row/admin with owner metadata") << true << u"admin"_s << role(u"owner"_s) << true << true;
}

void AdminAccessResolverTest::decidesRightsFromTheAdminRowAndApplicationMetadata()
{
    QFETCH(bool, hasAdminRow);
    QFETCH(QString, adminRole);
    QFETCH(QJsonObject, appMetadata);
    QFETCH(bool, isAdmin);
    QFETCH(bool, isSuperAdmin);

    QCOMPARE(AdminAccessResolver::resolve(appMetadata, hasAdminRow), isAdmin);
    QCOMPARE(AdminAccessResolver::resolveSuperAdmin(adminRole, appMetadata), isSuperAdmin);
}

QTEST_GUILESS_MAIN(AdminAccessResolverTest)
#include "admin_access_resolver_test.moc"
