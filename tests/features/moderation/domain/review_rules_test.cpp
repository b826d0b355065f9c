/*
 * Tests the moderation review rules as plain functions over an in-memory queue, with no backend
 * involved. The helpers build reports and flatten each result into a comma-joined string of ids or
 * action names, so every data-driven row compares a single QString. Most slots start from a fresh
 * copy of queue(): six reports that cover open, closed and unknown statuses, subjects with stray
 * spaces, and one report with details and a proposal. The slots cover filtering, counting, subject
 * lists and the actions offered on a card, plus tones, note acceptance and wording, date format
 * and the status menu.
 */
#include "features/moderation/domain/review_rules.h"

#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Builds a report owned by "owner", with the question text stored under "text" in
// originalSnapshot. The defaults fill subject, reason and text, so a caller names only what its
// case varies.
QuestionReport report(const QString &id, const QString &status, const QString &subject = u"العلوم"_s,
                      const QString &reason = u"wording"_s, const QString &text = u"سؤال"_s)
{
    QuestionReport report;
    report.id = id;
    // offersTheActionsOfTheViewer compares the viewer id against this fixed owner, or clears it to
    // make a curated question.
    report.ownerId = u"owner"_s;
    report.status = status;
    report.subject = subject;
    report.reason = reason;
    // With no proposed snapshot, search reads this text: r4 is found by its English text.
    report.originalSnapshot = QJsonObject{{u"text"_s, text}};
    return report;
}

// The loaded queue the filter rows read, newest first.
QList<QuestionReport> queue()
{
    // r2 is the only report with details and a proposal, so the rows that search details or
    // proposed text expect exactly r2.
    QuestionReport withDetails = report(u"r2"_s, u"awaiting_review"_s, u"الرياضيات"_s, u"wrong_answer"_s);
    withDetails.details = u"الناتج الصحيح 12 وليس 21"_s;
    withDetails.proposedSnapshot = QJsonObject{{u"text"_s, u"كم ناتج 3 × 4؟"_s}};
    // Statuses: r1 to r3 are open, r4 and r5 are closed, and r6's archived is unknown and counts
    // as closed. r1 and r3 wrap r4's subject in spaces and r5's subject is blank, which exercises
    // trimming. r1 and r6 share the duplicate reason.
    return {
        report(u"r1"_s, u"reported"_s, u" العلوم"_s, u"duplicate"_s, u"ما عاصمة مصر؟"_s),
        withDetails,
        report(u"r3"_s, u"needs_changes"_s, u"العلوم "_s, u"options"_s),
        report(u"r4"_s, u"resolved"_s, u"العلوم"_s, u"wording"_s, u"Photosynthesis"_s),
        report(u"r5"_s, u"dismissed"_s, u"  "_s, u"other"_s),
        report(u"r6"_s, u"archived"_s, u"اللغة العربية"_s, u"duplicate"_s),
    };
}

// Joins report ids in list order. An empty list gives an empty string, which compares equal to the
// QString() rows.
QString ids(const QList<QuestionReport> &reports)
{
    QStringList list;
    for (const QuestionReport &report : reports)
        list.append(report.id);
    return list.join(u',');
}

// Which buttons a card offers, in the card's order.
QString offered(const ReviewActions &actions)
{
    // Appends names in a fixed card order, so each expected string checks both which buttons
    // appear and their order.
    QStringList list;
    if (actions.ownQuestion)
        list.append(u"notice"_s);
    if (actions.curatedQuestion)
        list.append(u"curated"_s);
    if (actions.approveCorrection)
        list.append(u"approve"_s);
    if (actions.requestChanges)
        list.append(u"changes"_s);
    if (actions.dismissReport)
        list.append(u"dismiss"_s);
    if (actions.selfOverride)
        list.append(u"self"_s);
    if (actions.messageOwner)
        list.append(u"message"_s);
    if (actions.history)
        list.append(u"history"_s);
    return list.join(u',');
}

} // namespace

// QtTest runs the private slots in declaration order, and each slot ending in _data supplies the
// rows for the slot of the same name.
class ReviewRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filtersByStatusSubjectAndSearch_data();
    void filtersByStatusSubjectAndSearch();
    void countsOverEveryLoadedReport();
    void listsEachTrimmedSubjectOnceInCodeUnitOrder();
    void aSubjectNoLongerListedFallsBackToAll_data();
    void aSubjectNoLongerListedFallsBackToAll();
    void offersTheActionsOfTheViewer_data();
    void offersTheActionsOfTheViewer();
    void colorsEachStatus_data();
    void colorsEachStatus();
    void takesANoteOnlyWhenItMayBeSent_data();
    void takesANoteOnlyWhenItMayBeSent();
    void asksEachActionsNoteAsWorded();
    void datesShowDayMonthYear_data();
    void datesShowDayMonthYear();
    void statusMenuStartsWithOpen();
};

// Each row gives the status, subject and search of a ReviewFilter, and the comma-joined ids
// expected to pass, in queue order.
void ReviewRulesTest::filtersByStatusSubjectAndSearch_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("passing");

    // A null search means no search text. The open status passes reported, awaiting_review and
    // needs_changes.
    QTest::newRow("status/open by default") << u"open"_s << u"all"_s << QString() << u"r1,r2,r3"_s;
    // Closed takes resolved and dismissed, and also r6's unknown archived status.
    QTest::newRow("status/closed holds unknown statuses") << u"closed"_s << u"all"_s << QString() << u"r4,r5,r6"_s;
    QTest::newRow("status/all") << u"all"_s << u"all"_s << QString() << u"r1,r2,r3,r4,r5,r6"_s;
    QTest::newRow("status/one key exactly") << u"awaiting_review"_s << u"all"_s << QString() << u"r2"_s;
    QTest::newRow("status/unknown key matches its own reports") << u"archived"_s << u"all"_s << QString() << u"r6"_s;
    // r1 and r3 match because their subjects differ from the chosen one only by surrounding
    // spaces. r5's blank subject never matches.
    QTest::newRow("subject/trimmed reports match") << u"all"_s << u"العلوم"_s << QString() << u"r1,r3,r4"_s;
    QTest::newRow("subject/with status") << u"open"_s << u"الرياضيات"_s << QString() << u"r2"_s;
    QTest::newRow("search/reason key") << u"all"_s << u"all"_s << u"duplicate"_s << u"r1,r6"_s;
    // The search covers the reason key but not its shown label, so this row expects nothing to
    // pass.
    QTest::newRow("search/reason label is not searched") << u"all"_s << u"all"_s << u"السؤال مكرر"_s << QString();
    // The shown label of a status is searched, so this label finds the single resolved report, r4.
    QTest::newRow("search/status label") << u"all"_s << u"all"_s << u"تمت المعالجة"_s << u"r4"_s;
    // The search text is trimmed and compared without case: "  PHOTOsynthesis " finds r4's
    // "Photosynthesis".
    QTest::newRow("search/surrounding spaces and case") << u"all"_s << u"all"_s << u"  PHOTOsynthesis "_s << u"r4"_s;
    QTest::newRow("search/details") << u"open"_s << u"all"_s << u"وليس 21"_s << u"r2"_s;
    QTest::newRow("search/the proposed text, not the reported one") << u"all"_s << u"all"_s << u"3 × 4"_s << u"r2"_s;
    QTest::newRow("search/subject") << u"all"_s << u"all"_s << u"الرياضيات"_s << u"r2"_s;
    // No single field of r2 holds both words: one comes from its proposed text and one from its
    // subject. A match here shows the words are matched separately.
    QTest::newRow("search/across two fields") << u"all"_s << u"all"_s << u"4؟ الرياضيات"_s << u"r2"_s;
    QTest::newRow("search/nothing matches") << u"all"_s << u"all"_s << u"zzz"_s << QString();
    // A search of only whitespace behaves like no search, leaving the open default rows r1, r2 and
    // r3.
    QTest::newRow("search/only spaces is no search") << u"open"_s << u"all"_s << u"   "_s << u"r1,r2,r3"_s;
}

void ReviewRulesTest::filtersByStatusSubjectAndSearch()
{
    QFETCH(QString, status);
    QFETCH(QString, subject);
    QFETCH(QString, search);
    QFETCH(QString, passing);

    // The aggregate order is status, subject, search.
    const ReviewFilter filter{status, subject, search};
    QCOMPARE(ids(filterReports(queue(), filter)), passing);
}

void ReviewRulesTest::countsOverEveryLoadedReport()
{
    // Traced from queue(): open is r1, r2 and r3, so 3; awaiting_review is r2, so 1; needs_changes
    // is r3, so 1; closed is r4, r5 and archived r6, so 3.
    QCOMPARE(reviewCounters(queue()), (ReviewCounters{3, 1, 1, 3}));
    // An empty queue gives default-constructed counters.
    QCOMPARE(reviewCounters({}), ReviewCounters{});

    // Only closed reports under the default filter: nothing passes, the count still names the loaded ones.
    const QList<QuestionReport> closed{report(u"a"_s, u"resolved"_s), report(u"b"_s, u"dismissed"_s)};
    // The default filter's status is open (statusMenuStartsWithOpen checks this), so a list
    // holding only closed reports passes nothing.
    QVERIFY(filterReports(closed, ReviewFilter()).isEmpty());
    // The first argument is the number shown and the second the number loaded, so the text still
    // reports the two loaded reports.
    QCOMPARE(reviewCountText(0, closed.size()), u"المعروض 0 من 2"_s);
}

void ReviewRulesTest::listsEachTrimmedSubjectOnceInCodeUnitOrder()
{
    // r7 and r8 add Latin subjects to check the ordering against Arabic ones.
    QList<QuestionReport> reports = queue();
    reports.append(report(u"r7"_s, u"reported"_s, u"Zoology"_s));
    reports.append(report(u"r8"_s, u"reported"_s, u"Art"_s));
    // Subjects are trimmed and r5's blank one is dropped. r1, r3 and r4 collapse to a single
    // entry. Sorting by UTF-16 code unit puts Latin before Arabic.
    QCOMPARE(reviewSubjects(reports),
             (QStringList{u"Art"_s, u"Zoology"_s, u"الرياضيات"_s, u"العلوم"_s, u"اللغة العربية"_s}));
}

// A chosen subject stays only while it is still listed, or when it is the all value. Otherwise the
// filter returns to all.
void ReviewRulesTest::aSubjectNoLongerListedFallsBackToAll_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("kept");

    QTest::newRow("listed/kept") << u"العلوم"_s << u"العلوم"_s;
    QTest::newRow("all/kept") << u"all"_s << u"all"_s;
    // This subject is not among queue()'s subjects, so the filter falls back to all.
    QTest::newRow("gone/all") << u"الفيزياء"_s << u"all"_s;
}

void ReviewRulesTest::aSubjectNoLongerListedFallsBackToAll()
{
    QFETCH(QString, chosen);
    QFETCH(QString, kept);
    QCOMPARE(keptSubjectFilter(chosen, reviewSubjects(queue())), kept);
}

// Each row sets the report status, whether a proposal exists, and whether the viewer owns the
// report, is a super admin, or the question is curated, then lists the buttons expected in card
// order.
void ReviewRulesTest::offersTheActionsOfTheViewer_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hasProposal");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<bool>("curated"); // a source's question: no owner
    QTest::addColumn<QString>("actions");

    // Among other people's reports, approve appears only when the report is awaiting_review and
    // carries a proposal. needs_changes with a proposal does not get it.
    QTest::newRow("others/awaiting with proposal")
        << u"awaiting_review"_s << true << false << false << false << u"approve,changes,dismiss,message,history"_s;
    QTest::newRow("others/awaiting without proposal")
        << u"awaiting_review"_s << false << false << false << false << u"changes,dismiss,message,history"_s;
    // The super-admin flag is set here, yet the buttons match the non-super rows, so it changes
    // nothing on other people's reports.
    QTest::newRow("others/reported") << u"reported"_s << false << false << true << false
                                     << u"changes,dismiss,message,history"_s;
    QTest::newRow("others/needs_changes with proposal")
        << u"needs_changes"_s << true << false << false << false << u"changes,dismiss,message,history"_s;
    // A closed or unknown status leaves only message and history.
    QTest::newRow("others/resolved") << u"resolved"_s << true << false << true << false << u"message,history"_s;
    QTest::newRow("others/unknown status") << u"archived"_s << true << false << false << false << u"message,history"_s;
    // On their own report a viewer gets the notice and history only.
    QTest::newRow("own/not a super administrator")
        << u"awaiting_review"_s << true << true << false << false << u"notice,history"_s;
    // Self override needs all four conditions: own report, super admin, awaiting_review, and a
    // proposal. Each of the next two rows drops one of them and loses the button.
    QTest::newRow("own/super administrator, awaiting with proposal")
        << u"awaiting_review"_s << true << true << true << false << u"notice,self,history"_s;
    QTest::newRow("own/super administrator, no proposal")
        << u"awaiting_review"_s << false << true << true << false << u"notice,history"_s;
    QTest::newRow("own/super administrator, closed")
        << u"resolved"_s << true << true << true << false << u"notice,history"_s;
    // A curated question can be approved without a proposal. It offers no request-changes and no
    // message, since it has no owner to address.
    QTest::newRow("curated/reported to the administrators")
        << u"awaiting_review"_s << false << false << false << true << u"curated,approve,dismiss,history"_s;
    QTest::newRow("curated/super administrator")
        << u"awaiting_review"_s << false << false << true << true << u"curated,approve,dismiss,history"_s;
    // Once closed, a curated question keeps only its marker and history.
    QTest::newRow("curated/closed") << u"resolved"_s << false << false << false << true << u"curated,history"_s;
}

void ReviewRulesTest::offersTheActionsOfTheViewer()
{
    QFETCH(QString, status);
    QFETCH(bool, hasProposal);
    QFETCH(bool, own);
    QFETCH(bool, superAdmin);
    QFETCH(bool, curated);
    QFETCH(QString, actions);

    QuestionReport subject = report(u"r"_s, status);
    // Clearing the owner id is what marks the question as curated.
    if (curated)
        subject.ownerId.clear();
    if (hasProposal)
        subject.proposedSnapshot = QJsonObject{{u"text"_s, u"بعد"_s}};
    // Only the second flag varies between rows. The viewer id equals the owner for own rows and is
    // "viewer" otherwise.
    const ModerationAccessSnapshot access{true, superAdmin, false, own ? subject.ownerId : u"viewer"_s};
    QCOMPARE(offered(availableActions(subject, access)), actions);
}

void ReviewRulesTest::colorsEachStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("tone");

    // A status with no tone of its own, as in the unknown row, falls back to primary like
    // reported.
    QTest::newRow("reported") << u"reported"_s << int(ReviewStatusTone::primary);
    QTest::newRow("awaiting_review") << u"awaiting_review"_s << int(ReviewStatusTone::warning);
    QTest::newRow("needs_changes") << u"needs_changes"_s << int(ReviewStatusTone::danger);
    QTest::newRow("resolved") << u"resolved"_s << int(ReviewStatusTone::success);
    QTest::newRow("dismissed") << u"dismissed"_s << int(ReviewStatusTone::muted);
    QTest::newRow("unknown") << u"archived"_s << int(ReviewStatusTone::primary);
}

void ReviewRulesTest::colorsEachStatus()
{
    QFETCH(QString, status);
    QFETCH(int, tone);
    // The enum is compared as an int because that is the column type.
    QCOMPARE(int(reviewStatusTone(status)), tone);
}

// A required note is trimmed and refused while blank. An optional note is always taken, and a
// blank one is sent as empty.
void ReviewRulesTest::takesANoteOnlyWhenItMayBeSent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("optional");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("note");

    // Trimming removes the surrounding spaces and the newline.
    QTest::newRow("required/text trimmed") << u"  شكرًا \n"_s << false << true << u"شكرًا"_s;
    QTest::newRow("required/empty stays open") << QString() << false << false << QString();
    QTest::newRow("required/spaces stay open") << u" \n\t "_s << false << false << QString();
    QTest::newRow("optional/empty is sent empty") << QString() << true << true << QString();
    QTest::newRow("optional/spaces are sent empty") << u"   "_s << true << true << QString();
}

void ReviewRulesTest::takesANoteOnlyWhenItMayBeSent()
{
    QFETCH(QString, typed);
    QFETCH(bool, optional);
    QFETCH(bool, taken);
    QFETCH(QString, note);

    // An empty optional means the note is not accepted. Only when it has a value is its trimmed
    // text checked.
    const std::optional<QString> accepted = acceptedReviewNote(typed, optional);
    QCOMPARE(accepted.has_value(), taken);
    if (accepted)
        QCOMPARE(*accepted, note);
}

void ReviewRulesTest::asksEachActionsNoteAsWorded()
{
    // Approving a correction takes an optional note. Requesting changes and dismissing both
    // require one and share the same hint.
    QVERIFY(reviewNoteRequest(ReviewDecision::approveCorrection).optional);
    QCOMPARE(reviewNoteRequest(ReviewDecision::approveCorrection).hint,
             u"يمكن كتابة رسالة شكر أو ملاحظة لصاحب السؤال - اختياري"_s);
    for (const ReviewDecision decision : {ReviewDecision::requestChanges, ReviewDecision::dismissReport}) {
        QVERIFY(!reviewNoteRequest(decision).optional);
        QCOMPARE(reviewNoteRequest(decision).hint, u"اكتب ملاحظة توضح سبب القرار لصاحب السؤال"_s);
    }
    QCOMPARE(reviewNoteRequest(ReviewDecision::dismissReport).title, u"رفض البلاغ وإعادة النشر"_s);
    QVERIFY(!reviewerMessageRequest().optional);
    QVERIFY(!selfOverrideReasonRequest().optional);
    // The decision key is the snake_case form of the enum.
    QCOMPARE(reviewDecisionKey(ReviewDecision::requestChanges), u"request_changes"_s);

    // A curated question's report: approving it stops the question, and nobody's owner is addressed.
    QCOMPARE(reviewNoteRequest(ReviewDecision::approveCorrection, true).title, u"اعتماد البلاغ وإيقاف السؤال"_s);
    QVERIFY(reviewNoteRequest(ReviewDecision::approveCorrection, true).optional);
    QCOMPARE(reviewNoteRequest(ReviewDecision::dismissReport, true).hint, u"اكتب ملاحظة توضح سبب القرار"_s);
    QVERIFY(!reviewNoteRequest(ReviewDecision::dismissReport, true).optional);
}

void ReviewRulesTest::datesShowDayMonthYear_data()
{
    // An invalid QDateTime in a row stands for no date.
    QTest::addColumn<QDateTime>("time"); // invalid: none
    QTest::addColumn<QString>("shown");

    QTest::newRow("none/empty") << QDateTime() << QString();
    // Day and month are zero-padded to two digits: 5 March 2025 shows as 05/03/2025. The time of
    // day is dropped.
    QTest::newRow("leading zeros") << QDateTime(QDate(2025, 3, 5), QTime(10, 30)) << u"05/03/2025"_s;
    QTest::newRow("two-digit day and month") << QDateTime(QDate(2024, 12, 31), QTime(23, 59)) << u"31/12/2024"_s;
}

void ReviewRulesTest::datesShowDayMonthYear()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, shown);
    // The function takes an optional, so an invalid time is passed as nullopt, which shows as an
    // empty string.
    QCOMPARE(formatReviewDate(time.isValid() ? std::optional<QDateTime>(time) : std::nullopt), shown);
}

void ReviewRulesTest::statusMenuStartsWithOpen()
{
    const QList<ReviewStatusFilterEntry> &entries = reviewStatusFilterEntries();
    // The menu has eight entries, and the first one's value equals the default filter status, so
    // the menu opens on the default.
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries.first().value, ReviewFilter().status);
    QCOMPARE(entries.last().text, u"مرفوض"_s);
}

// Generates a main that runs the tests under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(ReviewRulesTest)
#include "review_rules_test.moc"
