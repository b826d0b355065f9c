/*
 * Table-driven checks of how backend moderation rows are read into QuestionReport and
 * QuestionModerationEvent values, and of the label and snapshot helpers built on those values.
 * Each row passes a JSON object through QuestionReportRows::reportFromRow or eventFromRow and
 * compares the resulting fields. Missing, null or wrongly typed fields give empty values instead
 * of errors, numeric ids and answers become their digits, and stored texts are not trimmed. No
 * backend is used, so the test runs under QTEST_GUILESS_MAIN with plain JSON literals.
 */
#include "features/moderation/data/question_report_rows.h"
#include "features/moderation/domain/review_snapshot.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Parses a JSON literal into an object. Invalid JSON, or a top level that is not an object, gives
// an empty object, so a typo in a row would quietly test the empty case.
QJsonObject row(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

class QuestionReportRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheTextsOfARowLeniently_data();
    void readsTheTextsOfARowLeniently();
    void statusDecidesOpenAndLabel_data();
    void statusDecidesOpenAndLabel();
    void snapshotsAreRecordsOrMissing_data();
    void snapshotsAreRecordsOrMissing();
    void onlyAProposalAwaitingReviewCanBeApproved_data();
    void onlyAProposalAwaitingReviewCanBeApproved();
    void reasonsAndActionsHaveTheirLabels_data();
    void reasonsAndActionsHaveTheirLabels();
    void aSnapshotShowsItsTextOptionsAndAnswer_data();
    void aSnapshotShowsItsTextOptionsAndAnswer();
    void readsAnEventLeniently_data();
    void readsAnEventLeniently();
};

// Texts are read as stored with no trimming, numeric ids become their decimal digits, and null,
// missing or list values all read as empty strings.
void QuestionReportRowsTest::readsTheTextsOfARowLeniently_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("ownerId");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("subject");

    QTest::newRow("texts/as stored, not trimmed")
        << row(R"({"id":"r1","owner_id":"u1","details":"  مكرر  ","subject":" العلوم "})") << u"r1"_s << u"u1"_s
        << u"  مكرر  "_s << u" العلوم "_s;
    QTest::newRow("numbers/give their digits")
        << row(R"({"id":42,"owner_id":7})") << u"42"_s << u"7"_s << QString() << QString();
    QTest::newRow("missing/empty") << row(R"({})") << QString() << QString() << QString() << QString();
    QTest::newRow("null/empty") << row(R"({"id":null,"details":null,"subject":null})") << QString() << QString()
                                << QString() << QString();
    QTest::newRow("list/empty") << row(R"({"details":["a"]})") << QString() << QString() << QString() << QString();
}

void QuestionReportRowsTest::readsTheTextsOfARowLeniently()
{
    QFETCH(QJsonObject, input);
    QFETCH(QString, id);
    QFETCH(QString, ownerId);
    QFETCH(QString, details);
    QFETCH(QString, subject);

    const QuestionReport report = QuestionReportRows::reportFromRow(input);
    QCOMPARE(report.id, id);
    QCOMPARE(report.ownerId, ownerId);
    QCOMPARE(report.details, details);
    QCOMPARE(report.subject, subject);
}

// Each row gives the stored status, whether the report counts as open, and its label. The five
// known statuses are checked along with fallbacks for missing and unknown values.
void QuestionReportRowsTest::statusDecidesOpenAndLabel_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("label");

    // A missing or null status is read as reported, which is open.
    QTest::newRow("missing/reported") << row(R"({})") << u"reported"_s << true << u"بانتظار تصحيح صاحب السؤال"_s;
    QTest::newRow("null/reported") << row(R"({"status":null})") << u"reported"_s << true
                                   << u"بانتظار تصحيح صاحب السؤال"_s;
    QTest::newRow("open/awaiting_review") << row(R"({"status":"awaiting_review","owner_id":"u1"})")
                                          << u"awaiting_review"_s << true << u"بانتظار مراجعة التصحيح"_s;
    // The same status without owner_id gets a different label from the owner's-correction case
    // above; the row name calls this a source's question.
    QTest::newRow("open/awaiting_review, a source's question")
        << row(R"({"status":"awaiting_review"})") << u"awaiting_review"_s << true << u"بانتظار مراجعة البلاغ"_s;
    QTest::newRow("open/needs_changes") << row(R"({"status":"needs_changes"})") << u"needs_changes"_s << true
                                        << u"يحتاج تعديلًا إضافيًا"_s;
    QTest::newRow("closed/resolved") << row(R"({"status":"resolved"})") << u"resolved"_s << false << u"تمت المعالجة"_s;
    QTest::newRow("closed/dismissed") << row(R"({"status":"dismissed"})") << u"dismissed"_s << false
                                      << u"تم رفض البلاغ"_s;
    // Any status other than the five known ones counts as closed, and its label is the raw value.
    QTest::newRow("unknown/closed shows itself")
        << row(R"({"status":"closed"})") << u"closed"_s << false << u"closed"_s;
    // Status matching is case-sensitive, so Reported is an unknown status.
    QTest::newRow("unknown/case differs") << row(R"({"status":"Reported"})") << u"Reported"_s << false << u"Reported"_s;
}

void QuestionReportRowsTest::statusDecidesOpenAndLabel()
{
    QFETCH(QJsonObject, input);
    QFETCH(QString, status);
    QFETCH(bool, open);
    QFETCH(QString, label);

    const QuestionReport report = QuestionReportRows::reportFromRow(input);
    QCOMPARE(report.status, status);
    QCOMPARE(report.isOpen(), open);
    QCOMPARE(report.statusLabel(), label);
}

// originalSnapshot is filled only from a JSON object, and its size is the object's key count.
// proposedSnapshot is set only when the field is an object. questionText prefers the proposal's
// text and otherwise uses the original's.
void QuestionReportRowsTest::snapshotsAreRecordsOrMissing_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<int>("originalKeys");
    QTest::addColumn<bool>("hasProposal");
    QTest::addColumn<QString>("questionText");

    QTest::newRow("both/proposal's text wins")
        << row(R"({"original_snapshot":{"text":"قبل"},"proposed_snapshot":{"text":"بعد"}})") << 1 << true << u"بعد"_s;
    QTest::newRow("original/missing, proposal's text")
        << row(R"({"proposed_snapshot":{"text":"بعد"}})") << 0 << true << u"بعد"_s;
    // A string that contains an object's JSON is not parsed; only an actual object counts as a
    // snapshot.
    QTest::newRow("original/a text counts as missing")
        << row(R"({"original_snapshot":"{\"text\":\"قبل\"}"})") << 0 << false << QString();
    QTest::newRow("original/a list counts as missing")
        << row(R"({"original_snapshot":[{"text":"قبل"}]})") << 0 << false << QString();
    // A proposal with no text key, or with a null text, falls back to the original's text.
    QTest::newRow("proposal/without text falls back")
        << row(R"({"original_snapshot":{"text":"قبل"},"proposed_snapshot":{"correct":"ب"}})") << 1 << true << u"قبل"_s;
    QTest::newRow("proposal/null text falls back")
        << row(R"({"original_snapshot":{"text":"قبل"},"proposed_snapshot":{"text":null}})") << 1 << true << u"قبل"_s;
    // An empty-string text is still a text, so it wins over the original and questionText is
    // empty.
    QTest::newRow("proposal/empty text stays empty")
        << row(R"({"original_snapshot":{"text":"قبل"},"proposed_snapshot":{"text":""}})") << 1 << true << QString();
    QTest::newRow("proposal/null is none")
        << row(R"({"original_snapshot":{"text":"قبل"},"proposed_snapshot":null})") << 1 << false << u"قبل"_s;
    // A numeric text in the original is shown as its digits, and a proposal that is not an object
    // counts as no proposal.
    QTest::newRow("proposal/a number is none")
        << row(R"({"original_snapshot":{"text":5},"proposed_snapshot":3})") << 1 << false << u"5"_s;
}

void QuestionReportRowsTest::snapshotsAreRecordsOrMissing()
{
    QFETCH(QJsonObject, input);
    QFETCH(int, originalKeys);
    QFETCH(bool, hasProposal);
    QFETCH(QString, questionText);

    const QuestionReport report = QuestionReportRows::reportFromRow(input);
    QCOMPARE(report.originalSnapshot.size(), originalKeys);
    QCOMPARE(report.proposedSnapshot.has_value(), hasProposal);
    QCOMPARE(report.questionText(), questionText);
}

// canApproveCorrection needs both the awaiting_review status and a proposal object. Even an empty
// object counts as a proposal, but a string does not.
void QuestionReportRowsTest::onlyAProposalAwaitingReviewCanBeApproved_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<bool>("canApprove");

    QTest::newRow("awaiting/with proposal") << row(R"({"status":"awaiting_review","proposed_snapshot":{}})") << true;
    QTest::newRow("awaiting/without proposal") << row(R"({"status":"awaiting_review"})") << false;
    QTest::newRow("awaiting/proposal not a record")
        << row(R"({"status":"awaiting_review","proposed_snapshot":"x"})") << false;
    QTest::newRow("needs_changes/with proposal")
        << row(R"({"status":"needs_changes","proposed_snapshot":{}})") << false;
    QTest::newRow("resolved/with proposal") << row(R"({"status":"resolved","proposed_snapshot":{}})") << false;
}

void QuestionReportRowsTest::onlyAProposalAwaitingReviewCanBeApproved()
{
    QFETCH(QJsonObject, input);
    QFETCH(bool, canApprove);
    QCOMPARE(QuestionReportRows::reportFromRow(input).canApproveCorrection(), canApprove);
}

// Every key goes through both label functions. A reason key is not an action key, and an action
// key is not a reason key, so the other function returns it unchanged. Any unknown key is also
// returned unchanged, spaces included.
void QuestionReportRowsTest::reasonsAndActionsHaveTheirLabels_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reasonLabel");
    QTest::addColumn<QString>("actionLabel");

    QTest::newRow("reason/wrong_answer") << u"wrong_answer"_s << u"الإجابة غير صحيحة"_s << u"wrong_answer"_s;
    QTest::newRow("reason/wording") << u"wording"_s << u"صياغة السؤال تحتاج مراجعة"_s << u"wording"_s;
    QTest::newRow("reason/options") << u"options"_s << u"الخيارات غير صحيحة"_s << u"options"_s;
    QTest::newRow("reason/duplicate") << u"duplicate"_s << u"السؤال مكرر"_s << u"duplicate"_s;
    QTest::newRow("reason/other") << u"other"_s << u"سبب آخر"_s << u"other"_s;
    QTest::newRow("action/reported") << u"reported"_s << u"reported"_s << u"تم إنشاء البلاغ"_s;
    QTest::newRow("action/owner_correction_submitted")
        << u"owner_correction_submitted"_s << u"owner_correction_submitted"_s << u"أرسل صاحب السؤال تصحيحًا"_s;
    QTest::newRow("action/correction_approved")
        << u"correction_approved"_s << u"correction_approved"_s << u"تم اعتماد التصحيح"_s;
    QTest::newRow("action/changes_requested")
        << u"changes_requested"_s << u"changes_requested"_s << u"طُلب تعديل إضافي"_s;
    QTest::newRow("action/report_dismissed")
        << u"report_dismissed"_s << u"report_dismissed"_s << u"تم رفض البلاغ وإعادة النشر"_s;
    QTest::newRow("action/reviewer_message") << u"reviewer_message"_s << u"reviewer_message"_s << u"رسالة من المراجع"_s;
    QTest::newRow("unknown/shown as it is") << u"Spam "_s << u"Spam "_s << u"Spam "_s;
}

void QuestionReportRowsTest::reasonsAndActionsHaveTheirLabels()
{
    QFETCH(QString, key);
    QFETCH(QString, reasonLabel);
    QFETCH(QString, actionLabel);
    QCOMPARE(questionReportReasonLabel(key), reasonLabel);
    QCOMPARE(questionModerationActionLabel(key), actionLabel);
}

// reviewSnapshotContent reads the text, the option texts and the correct answer.
void QuestionReportRowsTest::aSnapshotShowsItsTextOptionsAndAnswer_data()
{
    QTest::addColumn<QJsonObject>("snapshot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("correct");

    QTest::newRow("full") << row(R"({"text":"س","options":[{"text":"أ"},{"text":"ب"}],"correct":"أ"})") << u"س"_s
                          << QStringList{u"أ"_s, u"ب"_s} << u"أ"_s;
    // Only object entries in options contribute, and an object without a text key contributes an
    // empty string.
    QTest::newRow("options/entries that are not records skipped")
        << row(R"({"options":["أ",{"text":"ب"},3,{"id":"C"}]})") << QString() << QStringList{u"ب"_s, QString()}
        << QString();
    // When options is not a list, there are no options at all.
    QTest::newRow("options/not a list") << row(R"({"options":"أ، ب"})") << QString() << QStringList() << QString();
    // A numeric correct answer is given as its digits.
    QTest::newRow("correct/a number") << row(R"({"correct":365})") << QString() << QStringList() << u"365"_s;
    QTest::newRow("empty") << row(R"({})") << QString() << QStringList() << QString();
}

void QuestionReportRowsTest::aSnapshotShowsItsTextOptionsAndAnswer()
{
    QFETCH(QJsonObject, snapshot);
    QFETCH(QString, text);
    QFETCH(QStringList, options);
    QFETCH(QString, correct);

    const ReviewSnapshotContent content = reviewSnapshotContent(snapshot);
    QCOMPARE(content.text, text);
    QCOMPARE(content.options, options);
    QCOMPARE(content.correct, correct);
}

void QuestionReportRowsTest::readsAnEventLeniently_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QDateTime>("createdAt"); // invalid: none

    // The instant that every parsable row must equal, written once in UTC.
    const QDateTime utcNoon(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::utc());
    QTest::newRow("full") << row(R"({"id":"e1","action":"reported","note":" مكرر ","created_at":"2025-03-05T12:00:00Z",
                                    "snapshot":{"text":"س"}})")
                          << u"reported"_s << u" مكرر "_s << utcNoon;
    // The same instant written with a +03:00 offset must compare equal, because QDateTime equality
    // compares instants.
    QTest::newRow("offset/same instant") << row(R"({"created_at":"2025-03-05T15:00:00+03:00"})") << QString()
                                         << QString() << utcNoon;
    // An unparsable time leaves createdAt unset, but the other fields are still read.
    QTest::newRow("time/unparsable") << row(R"({"action":"x","created_at":"أمس"})") << u"x"_s << QString()
                                     << QDateTime();
    QTest::newRow("time/null") << row(R"({"created_at":null,"note":null})") << QString() << QString() << QDateTime();
    QTest::newRow("missing") << row(R"({})") << QString() << QString() << QDateTime();
}

void QuestionReportRowsTest::readsAnEventLeniently()
{
    QFETCH(QJsonObject, input);
    QFETCH(QString, action);
    QFETCH(QString, note);
    QFETCH(QDateTime, createdAt);

    const QuestionModerationEvent event = QuestionReportRows::eventFromRow(input);
    QCOMPARE(event.action, action);
    QCOMPARE(event.note, note);
    // An invalid expected time means createdAt must be absent.
    QCOMPARE(event.createdAt.has_value(), createdAt.isValid());
    if (event.createdAt) {
        QCOMPARE(*event.createdAt, createdAt);
        // Parsed times are converted to local time, whatever offset they carried.
        QCOMPARE(event.createdAt->timeSpec(), Qt::LocalTime);
    }
}

QTEST_GUILESS_MAIN(QuestionReportRowsTest)
#include "question_report_rows_test.moc"
