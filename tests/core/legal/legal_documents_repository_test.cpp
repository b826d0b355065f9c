/*
 * Checks how legal documents are read and which ones are current. documentFromRow turns one row
 * into a LegalDocument and throws an AppError when the effective date cannot be read. currentFrom
 * reads every row, keeps one privacy policy and one set of terms, and throws when either is
 * absent. The last test runs loadCurrent without a session against rows written straight into the
 * backend's table.
 */
#include "core/legal/legal_documents_repository.h"
#include "platform/errors/app_error.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a full row with a fixed id; created_at is added only when given, so tests can leave it
// out.
QJsonObject row(const QString &type, const QString &version, const QJsonValue &effectiveOn,
                const QString &createdAt = {})
{
    QJsonObject row{{u"id"_s, u"00000000-0000-0000-0000-000000000001"_s},
                    {u"document_type"_s, type},
                    {u"version"_s, version},
                    {u"title_ar"_s, u"عنوان"_s},
                    {u"content_ar"_s, u"نص"_s},
                    {u"effective_on"_s, effectiveOn}};
    if (!createdAt.isEmpty())
        row.insert(u"created_at"_s, createdAt);
    return row;
}

// The type names come from the repository's own constants.
const QString privacy = LegalDocumentsRepository::privacyPolicyType;
const QString terms = LegalDocumentsRepository::termsConditionsType;

} // namespace

class LegalDocumentsRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void readsTheEffectiveDate_data();
    void readsTheEffectiveDate();
    void anUnreadableEffectiveDateFailsTheRow_data();
    void anUnreadableEffectiveDateFailsTheRow();
    void picksTheNewestActiveVersionOfEachType_data();
    void picksTheNewestActiveVersionOfEachType();
    void aMissingTypeOrAnUnreadableRowFailsTheLoad_data();
    void aMissingTypeOrAnUnreadableRowFailsTheLoad();
    void loadsTheActiveDocumentsWithoutASession();

private:
    std::unique_ptr<TestBackend> m_backend;
};

void LegalDocumentsRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void LegalDocumentsRepositoryTest::readsTheEffectiveDate_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QDate>("date");

    // Bare dates, dates with spaces around them, and timestamps with Z or an offset and fraction
    // all give the date as written.
    QTest::newRow("date") << QJsonValue(u"2025-03-01"_s) << QDate(2025, 3, 1);
    QTest::newRow("date/spaces around") << QJsonValue(u" 2025-03-01 "_s) << QDate(2025, 3, 1);
    QTest::newRow("time/utc") << QJsonValue(u"2025-03-01T08:30:00Z"_s) << QDate(2025, 3, 1);
    QTest::newRow("time/fraction and offset") << QJsonValue(u"2025-03-01T08:30:00.250+03:00"_s) << QDate(2025, 3, 1);
}

void LegalDocumentsRepositoryTest::readsTheEffectiveDate()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QDate, date);

    const LegalDocument document = LegalDocumentsRepository::documentFromRow(row(privacy, u"2"_s, stored));
    QCOMPARE(document.effectiveOn, date);
    QCOMPARE(document.documentType, privacy);
    QCOMPARE(document.version, u"2"_s);
}

void LegalDocumentsRepositoryTest::anUnreadableEffectiveDateFailsTheRow_data()
{
    QTest::addColumn<QJsonValue>("stored");

    // Undefined marks the case where the key is removed from the row rather than stored with a
    // value.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    QTest::newRow("empty") << QJsonValue(u""_s);
    QTest::newRow("blank") << QJsonValue(u"   "_s);
    QTest::newRow("not a date") << QJsonValue(u"next spring"_s);
    // An impossible day is rejected, not rolled into the next month.
    QTest::newRow("impossible date") << QJsonValue(u"2025-02-30"_s);
}

void LegalDocumentsRepositoryTest::anUnreadableEffectiveDateFailsTheRow()
{
    QFETCH(QJsonValue, stored);

    QJsonObject broken = row(privacy, u"2"_s, stored);
    // Removes the key so the row has no effective_on at all, unlike the null row.
    if (stored.isUndefined())
        broken.remove(u"effective_on"_s);
    try {
        LegalDocumentsRepository::documentFromRow(broken);
        QFAIL("the row was read");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), u"Invalid legal document effective date."_s);
    }
}

void LegalDocumentsRepositoryTest::picksTheNewestActiveVersionOfEachType_data()
{
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<QString>("privacyVersion");
    QTest::addColumn<QString>("termsVersion");

    // terms1 fills the terms slot in each row, so only the choice of privacy version varies.
    const QJsonObject terms1 = row(terms, u"t1"_s, u"2025-01-01"_s);
    QTest::newRow("one of each, other types ignored")
        << QJsonArray{row(u"cookie_policy"_s, u"c9"_s, u"2026-01-01"_s), row(privacy, u"p1"_s, u"2025-01-01"_s), terms1}
        << u"p1"_s << u"t1"_s;
    QTest::newRow("later effective date wins, whatever the order")
        << QJsonArray{row(privacy, u"p2"_s, u"2025-06-01"_s), row(privacy, u"p1"_s, u"2025-01-01"_s), terms1}
        << u"p2"_s << u"t1"_s;
    // When effective dates are equal, created_at decides which version wins.
    QTest::newRow("same date: later created wins")
        << QJsonArray{row(privacy, u"p-new"_s, u"2025-01-01"_s, u"2025-02-01T10:00:00Z"_s),
                      row(privacy, u"p-old"_s, u"2025-01-01"_s, u"2025-01-01T10:00:00Z"_s), terms1}
        << u"p-new"_s << u"t1"_s;
    // With equal dates and no created_at, the row that comes later in the array wins.
    QTest::newRow("nothing to tell them apart: the last returned")
        << QJsonArray{row(privacy, u"first"_s, u"2025-01-01"_s), row(privacy, u"last"_s, u"2025-01-01"_s), terms1}
        << u"last"_s << u"t1"_s;
    // Privacy_Policy differs only in letter case and is ignored even though its date is later.
    QTest::newRow("type matched exactly")
        << QJsonArray{row(privacy, u"p1"_s, u"2025-01-01"_s), row(u"Privacy_Policy"_s, u"px"_s, u"2026-01-01"_s), terms1}
        << u"p1"_s << u"t1"_s;
}

void LegalDocumentsRepositoryTest::picksTheNewestActiveVersionOfEachType()
{
    QFETCH(QJsonArray, rows);
    QFETCH(QString, privacyVersion);
    QFETCH(QString, termsVersion);

    const CurrentLegalDocuments current = LegalDocumentsRepository::currentFrom(rows);
    QCOMPARE(current.privacyPolicy.version, privacyVersion);
    QCOMPARE(current.termsConditions.version, termsVersion);
}

void LegalDocumentsRepositoryTest::aMissingTypeOrAnUnreadableRowFailsTheLoad_data()
{
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<QString>("message");

    const QString incomplete = u"Current legal documents are incomplete."_s;
    QTest::newRow("nothing active") << QJsonArray() << incomplete;
    QTest::newRow("privacy policy only") << QJsonArray{row(privacy, u"p1"_s, u"2025-01-01"_s)} << incomplete;
    QTest::newRow("terms only") << QJsonArray{row(terms, u"t1"_s, u"2025-01-01"_s)} << incomplete;
    // A row of an otherwise ignored type with an empty date still fails the whole load, so dates
    // are checked on every row, not only on the two types kept.
    QTest::newRow("one row of another type unreadable")
        << QJsonArray{row(privacy, u"p1"_s, u"2025-01-01"_s), row(terms, u"t1"_s, u"2025-01-01"_s),
                      row(u"cookie_policy"_s, u"c1"_s, u""_s)}
        << u"Invalid legal document effective date."_s;
}

void LegalDocumentsRepositoryTest::aMissingTypeOrAnUnreadableRowFailsTheLoad()
{
    QFETCH(QJsonArray, rows);
    QFETCH(QString, message);

    try {
        LegalDocumentsRepository::currentFrom(rows);
        QFAIL("the documents were read");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), message);
    }
}

void LegalDocumentsRepositoryTest::loadsTheActiveDocumentsWithoutASession()
{
    TestDatabase database(m_backend->databaseUrl());
    // A unique tag keeps this run's version strings apart from rows left by earlier runs.
    const QString tag = TestDatabase::uniqueName(u"legal"_s);
    // Deactivates every active row, so only the rows inserted below are active.
    database.execute(u"UPDATE public.legal_documents SET is_active = false WHERE is_active"_s);
    // Of the three privacy rows the retired one is newest but inactive, so the expected pick is
    // -new, whose date is later than -old's.
    database.query(u"INSERT INTO public.legal_documents (document_type, version, title_ar, content_ar, effective_on,"
                   " is_active) VALUES"
                   " ('privacy_policy', $1 || '-old', 'سياسة قديمة', 'نص', '2024-01-01', true),"
                   " ('privacy_policy', $1 || '-new', 'سياسة الخصوصية', 'نص السياسة', '2025-05-01', true),"
                   " ('privacy_policy', $1 || '-retired', 'سياسة ملغاة', 'نص', '2026-01-01', false),"
                   " ('terms_conditions', $1 || '-terms', 'الشروط والأحكام', 'نص الشروط', '2025-05-01', true)"
                   " RETURNING id"_s,
                   {tag});

    // A client opened without signing in, so loadCurrent must work with no user.
    std::unique_ptr<TestClient> client = awaitTask(m_backend->openClient());
    LegalDocumentsRepository repository(client->client());
    const CurrentLegalDocuments current = awaitTask(repository.loadCurrent());
    QCOMPARE(current.privacyPolicy.version, tag + u"-new"_s);
    QCOMPARE(current.privacyPolicy.titleAr, u"سياسة الخصوصية"_s);
    QCOMPARE(current.privacyPolicy.contentAr, u"نص السياسة"_s);
    QCOMPARE(current.privacyPolicy.effectiveOn, QDate(2025, 5, 1));
    QCOMPARE(current.termsConditions.version, tag + u"-terms"_s);

    // With the terms withdrawn the documents are incomplete and nobody can sign up.
    database.query(u"UPDATE public.legal_documents SET is_active = false WHERE version = $1 || '-terms' RETURNING id"_s,
                   {tag});
    // loadCurrent reports the incomplete set as an AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(repository.loadCurrent()));
}

QTEST_GUILESS_MAIN(LegalDocumentsRepositoryTest)
#include "legal_documents_repository_test.moc"
