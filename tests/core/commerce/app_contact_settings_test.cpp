/*
 * Checks how the app's contact settings are read: first fromRow on hand-made JSON rows, then
 * getSettings against the test backend's program settings table. A stored address is trimmed. An
 * empty or blank address stays empty but is shown as the default. A null or missing address, or no
 * row at all, gives the default outright. Reading requires a signed-in user.
 */
#include "core/commerce/app_contact_settings_repository.h"
#include "platform/backend/backend_errors.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

class AppContactSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheSupportAddress_data();
    void readsTheSupportAddress();
    void readsTheProgramSettingsOfTheBackend_data();
    void readsTheProgramSettingsOfTheBackend();
    void needsASignedInUser();
};

void AppContactSettingsTest::readsTheSupportAddress_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("supportEmail");
    QTest::addColumn<QString>("shown");

    // Each row pairs the stored supportEmail with the text shownSupportEmail returns; the two
    // differ only for empty and blank values.
    const QString fallback = AppContactSettings::defaultSupportEmail();
    QTest::newRow("padded") << QByteArray(R"({"support_email":"  help@school.example \n"})")
                            << u"help@school.example"_s << u"help@school.example"_s;
    QTest::newRow("empty stays empty, shown as the default") << QByteArray(R"({"support_email":""})") << QString()
                                                             << fallback;
    QTest::newRow("blanks read as empty") << QByteArray(R"({"support_email":"   "})") << QString() << fallback;
    QTest::newRow("null gives the default") << QByteArray(R"({"support_email":null})") << fallback << fallback;
    QTest::newRow("missing gives the default") << QByteArray("{}") << fallback << fallback;
}

void AppContactSettingsTest::readsTheSupportAddress()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, supportEmail);
    QFETCH(QString, shown);

    const AppContactSettings settings = AppContactSettingsRepository::fromRow(QJsonDocument::fromJson(row).object());
    QCOMPARE(settings.supportEmail, supportEmail);
    QCOMPARE(settings.shownSupportEmail(), shown);
}

void AppContactSettingsTest::readsTheProgramSettingsOfTheBackend_data()
{
    QTest::addColumn<bool>("rowExists");
    QTest::addColumn<QString>("stored");         // "<null>": SQL null
    QTest::addColumn<QString>("supportEmail");

    QTest::newRow("no row") << false << QString() << AppContactSettings::defaultSupportEmail();
    QTest::newRow("no address") << true << u"<null>"_s << AppContactSettings::defaultSupportEmail();
    // The empty string is sent as is; nullif leaves it as empty text rather than null.
    QTest::newRow("empty address") << true << QString() << QString();
    QTest::newRow("padded address") << true << u" desk@school.example "_s << u"desk@school.example"_s;
}

void AppContactSettingsTest::readsTheProgramSettingsOfTheBackend()
{
    QFETCH(bool, rowExists);
    QFETCH(QString, stored);
    QFETCH(QString, supportEmail);

    std::unique_ptr<TestBackend> backend = TestBackend::fromEnvironment();
    if (!backend)
        QFAIL(TestBackend::notStarted);
    TestDatabase database(backend->databaseUrl());
    // Clears the table so each data row starts without an earlier row under the id 'global'.
    database.execute(u"delete from public.app_program_settings"_s);
    if (rowExists) {
        // nullif turns the <null> marker into SQL null; a null QString is sent as empty text.
        database.query(u"insert into public.app_program_settings (id, support_email) "
                       "values ('global', nullif($1, '<null>'))"_s,
                       {stored.isNull() ? u""_s : stored});
    }

    const TestUser teacher = awaitTask(backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(backend->signIn(teacher));
    AppContactSettingsRepository repository(session->client());
    const AppContactSettings settings = awaitTask(repository.getSettings());
    // Deletes the row before comparing, so a failed comparison does not leave it behind for the
    // next data row.
    database.execute(u"delete from public.app_program_settings"_s);
    QCOMPARE(settings.supportEmail, supportEmail);
}

void AppContactSettingsTest::needsASignedInUser()
{
    std::unique_ptr<TestBackend> backend = TestBackend::fromEnvironment();
    if (!backend)
        QFAIL(TestBackend::notStarted);
    const std::unique_ptr<TestClient> nobody = awaitTask(backend->openClient());
    AppContactSettingsRepository repository(nobody->client());
    // A client with no signed-in user is refused with a BackendError.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.getSettings()));
}

QTEST_GUILESS_MAIN(AppContactSettingsTest)
#include "app_contact_settings_test.moc"
