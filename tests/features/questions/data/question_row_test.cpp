/*
 * Tests the mapping between Question values and the JSON rows the backend stores, in both
 * directions. fromRow is checked for lenient reading: missing, null or wrongly typed fields fall
 * back to defaults, except for a non-object entry in options, which throws RowFormatError. toRow,
 * editableRow, correctionRow and the two option-row helpers are checked for the exact columns they
 * send and how they write times and texts. A round trip checks that toRow's output reads back as
 * an equal Question, and the last tests cover copyWith and the QuestionType text helpers.
 */
#include "features/questions/data/question_row.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Parses a JSON literal and takes its top-level object. Invalid JSON or a non-object gives an
// empty object, which fromRow reads as all defaults.
QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Local wall-clock time with 120 ms. fromRow must produce exactly this value from a timestamp that
// has microseconds and no offset, and toRow must write it back with millisecond precision.
const QDateTime storedTime(QDate(2025, 3, 9), QTime(10, 4, 5, 120), Qt::LocalTime);

// A filled multiple-choice question whose first option is correct. Source type, moderation status,
// activity and image keep Question's own defaults, so the round trip covers those as well.
Question sampleQuestion()
{
    Question question;
    question.id = u"q_1"_s;
    question.ownerId = u"owner-1"_s;
    question.isPublic = true;
    question.stage = u"الابتدائية"_s;
    question.grade = u"الرابع"_s;
    question.period = u"الفصل الأول"_s;
    question.subject = u"العلوم"_s;
    question.unit = u"3"_s;
    question.text = u"ما الكوكب الأحمر؟"_s;
    question.options = {{u"A"_s, u"المريخ"_s, true}, {u"B"_s, u"الزهرة"_s, false}};
    question.correct = u"المريخ"_s;
    question.author = u"المستخدم"_s;
    question.createdAt = storedTime;
    // One minute after createdAt, so a swap of the two time columns would be caught.
    question.updatedAt = storedTime.addSecs(60);
    return question;
}

} // namespace

class QuestionRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFieldsLeniently_data();
    void readsFieldsLeniently();
    void readsTheKindOnlyFromTheThreeStoredTexts_data();
    void readsTheKindOnlyFromTheThreeStoredTexts();
    void readsOptionsFromAListOfRecordsOnly_data();
    void readsOptionsFromAListOfRecordsOnly();
    void anOptionThatIsNotARecordBreaksTheRow();
    void readsStoredTimesAndFallsBackToNow();

    void theInsertRowCarriesEveryColumnAndTheOwner_data();
    void theInsertRowCarriesEveryColumnAndTheOwner();
    void theNarrowWriteFormsCarryOnlyTheirColumns();
    void timesAreWrittenAsLocalWallClockWithMilliseconds();
    void theRowRoundTrips();

    void copyWithReplacesOnlyWhatIsGiven();
    void kindsHaveTheirStoredTextsAndLabels();
};

// Each row gives the expected field values after reading. A missing key gives source type my,
// moderation status published, isActive true, both flags false, an empty unit and no correct
// answer.
void QuestionRowTest::readsFieldsLeniently_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<QString>("moderationStatus");
    QTest::addColumn<bool>("isActive");
    QTest::addColumn<bool>("isPublic");
    QTest::addColumn<bool>("isFavorite");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<std::optional<QString>>("correct");

    using Correct = std::optional<QString>;
    QTest::newRow("missing/defaults") << QByteArray("{}") << u"my"_s << u"published"_s << true << false << false
                                      << QString() << Correct();
    // A null is_active still reads as true, and a null correct becomes an empty optional rather
    // than an empty string.
    QTest::newRow("null/active stays true, correct none")
        << QByteArray(R"({"is_active": null, "correct": null, "source_type": null})") << u"my"_s << u"published"_s
        << true << false << false << QString() << Correct();
    QTest::newRow("false/inactive") << QByteArray(R"({"is_active": false})") << u"my"_s << u"published"_s << false
                                    << false << false << QString() << Correct();
    // Flags are read only from JSON booleans, so the text true and the number 1 both give false.
    QTest::newRow("text flags/not true") << QByteArray(R"({"is_public": "true", "is_favorite": 1})") << u"my"_s
                                         << u"published"_s << true << false << false << QString() << Correct();
    QTest::newRow("exact flags") << QByteArray(R"({"is_public": true, "is_favorite": true})") << u"my"_s
                                 << u"published"_s << true << true << true << QString() << Correct();
    // A numeric unit becomes its decimal text: the number 4 reads as the text 4.
    QTest::newRow("number unit/decimal text") << QByteArray(R"({"unit": 4})") << u"my"_s << u"published"_s << true
                                              << false << false << u"4"_s << Correct();
    // Texts are kept exactly as stored, with their surrounding spaces.
    QTest::newRow("texts kept untrimmed")
        << QByteArray(R"({"unit": " 2 ", "correct": " صح ", "source_type": "arabic_general",
                          "moderation_status": "reported"})")
        << u"arabic_general"_s << u"reported"_s << true << false << false << u" 2 "_s << Correct(u" صح "_s);
}

void QuestionRowTest::readsFieldsLeniently()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, sourceType);
    QFETCH(QString, moderationStatus);
    QFETCH(bool, isActive);
    QFETCH(bool, isPublic);
    QFETCH(bool, isFavorite);
    QFETCH(QString, unit);
    QFETCH(std::optional<QString>, correct);

    const Question question = QuestionRow::fromRow(parsed(json.constData()));
    QCOMPARE(question.sourceType, sourceType);
    QCOMPARE(question.moderationStatus, moderationStatus);
    QCOMPARE(question.isActive, isActive);
    QCOMPARE(question.isPublic, isPublic);
    QCOMPARE(question.isFavorite, isFavorite);
    QCOMPARE(question.unit, unit);
    QCOMPARE(question.correct, correct);
    // No row sets image_path, so the image is always absent.
    QCOMPARE(question.imagePath, std::optional<QString>());
}

void QuestionRowTest::readsTheKindOnlyFromTheThreeStoredTexts_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QuestionType>("type");

    // Only the three exact lowercase texts select a kind. A different case, a leading space, a
    // number or a missing key all fall back to multiple choice.
    QTest::newRow("multiple choice") << QJsonValue(u"multiple_choice"_s) << QuestionType::multipleChoice;
    QTest::newRow("true/false") << QJsonValue(u"true_false"_s) << QuestionType::trueFalse;
    QTest::newRow("fill in") << QJsonValue(u"fill_blank"_s) << QuestionType::fillBlank;
    QTest::newRow("other case") << QJsonValue(u"True_False"_s) << QuestionType::multipleChoice;
    QTest::newRow("padded") << QJsonValue(u" fill_blank"_s) << QuestionType::multipleChoice;
    QTest::newRow("number") << QJsonValue(2) << QuestionType::multipleChoice;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QuestionType::multipleChoice;
}

void QuestionRowTest::readsTheKindOnlyFromTheThreeStoredTexts()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QuestionType, type);

    QJsonObject row;
    // The undefined marker stands for the missing case, so that row leaves the type key out of the
    // object.
    if (!stored.isUndefined())
        row.insert(u"type"_s, stored);
    QCOMPARE(QuestionRow::fromRow(row).type, type);
}

void QuestionRowTest::readsOptionsFromAListOfRecordsOnly_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QList<QuestionOption>>("options");

    // options is read only from a JSON array of objects. An array written as a JSON string, a
    // single object or a missing key gives an empty list.
    QTest::newRow("records") << QByteArray(R"({"options": [{"id": "A", "text": "المريخ", "is_correct": true},
                                                           {"id": "B", "text": "الزهرة", "is_correct": false}]})")
                             << QList<QuestionOption>{{u"A"_s, u"المريخ"_s, true}, {u"B"_s, u"الزهرة"_s, false}};
    // Inside a record, a missing id gives an empty id and the number 7 becomes the text 7. The
    // string true for is_correct reads as false.
    QTest::newRow("sparse record") << QByteArray(R"({"options": [{"text": 7, "is_correct": "true"}]})")
                                   << QList<QuestionOption>{{QString(), u"7"_s, false}};
    QTest::newRow("json text, not a list") << QByteArray(R"({"options": "[{\"id\": \"A\"}]"})")
                                           << QList<QuestionOption>{};
    QTest::newRow("record, not a list") << QByteArray(R"({"options": {"id": "A"}})") << QList<QuestionOption>{};
    QTest::newRow("missing") << QByteArray("{}") << QList<QuestionOption>{};
}

void QuestionRowTest::readsOptionsFromAListOfRecordsOnly()
{
    QFETCH(QByteArray, json);
    QFETCH(QList<QuestionOption>, options);

    QCOMPARE(QuestionRow::fromRow(parsed(json.constData())).options, options);
}

void QuestionRowTest::anOptionThatIsNotARecordBreaksTheRow()
{
    // Unlike other wrongly typed fields, a non-object element in the options array fails the whole
    // row, even after a valid first option.
    const QJsonObject row = parsed(R"({"id": "q", "options": [{"id": "A", "text": "x"}, 3]})");
    QVERIFY_THROWS_EXCEPTION(RowFormatError, QuestionRow::fromRow(row));
}

void QuestionRowTest::readsStoredTimesAndFallsBackToNow()
{
    // A timestamp without an offset is read as local wall-clock time and cut to milliseconds, so
    // .120347 gives 120 ms. A Z timestamp is read as UTC and converted to local time.
    const Question stored = QuestionRow::fromRow(
        parsed(R"({"created_at": "2025-03-09T10:04:05.120347", "updated_at": "2025-03-09T07:04:05Z"})"));
    QCOMPARE(stored.createdAt, storedTime);
    QCOMPARE(stored.updatedAt, QDateTime(QDate(2025, 3, 9), QTime(7, 4, 5), Qt::UTC).toLocalTime());

    // An unreadable created_at falls back to the current time, and the missing updated_at falls
    // back the same way. Reading the clock before and after the call checks this without a fixed
    // value.
    const QDateTime before = QDateTime::currentDateTime();
    const Question unreadable = QuestionRow::fromRow(parsed(R"({"created_at": "yesterday"})"));
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(unreadable.createdAt >= before && unreadable.createdAt <= after);
    QVERIFY(unreadable.updatedAt >= before && unreadable.updatedAt <= after);
}

void QuestionRowTest::theInsertRowCarriesEveryColumnAndTheOwner_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("ownerId");
    QTest::addColumn<QJsonValue>("sentId");
    QTest::addColumn<QString>("sentOwner");

    // A question with an empty id and owner is sent without an id key and is owned by the
    // signed-in user. A stored question keeps its own id and owner.
    QTest::newRow("new question/signed-in owner, no id")
        << QString() << QString() << QJsonValue(QJsonValue::Undefined) << u"signed-in"_s;
    QTest::newRow("stored question/own owner and id")
        << u"q_7"_s << u"owner-1"_s << QJsonValue(u"q_7"_s) << u"owner-1"_s;
}

void QuestionRowTest::theInsertRowCarriesEveryColumnAndTheOwner()
{
    QFETCH(QString, id);
    QFETCH(QString, ownerId);
    QFETCH(QJsonValue, sentId);
    QFETCH(QString, sentOwner);

    Question question = sampleQuestion();
    question.id = id;
    question.ownerId = ownerId;
    const QJsonObject row = QuestionRow::toRow(question, u"signed-in"_s);

    // Every column except id must be present. id is added only when the question has one, and no
    // other key may appear.
    QStringList expectedKeys{u"owner_id"_s, u"source_type"_s, u"is_public"_s, u"stage"_s, u"grade"_s, u"period"_s,
                             u"subject"_s, u"unit"_s, u"text"_s, u"type"_s, u"options"_s, u"correct"_s,
                             u"author"_s, u"image_path"_s, u"is_favorite"_s, u"is_active"_s,
                             u"moderation_status"_s, u"created_at"_s, u"updated_at"_s};
    if (!sentId.isUndefined())
        expectedKeys.append(u"id"_s);
    QStringList keys = row.keys();
    keys.sort();
    expectedKeys.sort();
    QCOMPARE(keys, expectedKeys);
    QCOMPARE(row.value(u"id"_s), sentId);
    QCOMPARE(row.value(u"owner_id"_s).toString(), sentOwner);
    QCOMPARE(row.value(u"type"_s).toString(), u"multiple_choice"_s);
    // A missing image is sent as JSON null rather than left out.
    QCOMPARE(row.value(u"image_path"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(row.value(u"options"_s).toArray().first().toObject(),
             (QJsonObject{{u"id"_s, u"A"_s}, {u"text"_s, u"المريخ"_s}, {u"is_correct"_s, true}}));
    // The stored local time is written without an offset and with exactly three fractional digits.
    QCOMPARE(row.value(u"created_at"_s).toString(), u"2025-03-09T10:04:05.120"_s);
}

void QuestionRowTest::theNarrowWriteFormsCarryOnlyTheirColumns()
{
    Question question = sampleQuestion();
    question.correct.reset();

    // The edit form sends only its nine columns, and an empty correct answer is sent as null
    // rather than omitted.
    QStringList editable = QuestionRow::editableRow(question).keys();
    editable.sort();
    QCOMPARE(editable, (QStringList{u"author"_s, u"correct"_s, u"image_path"_s, u"is_favorite"_s, u"options"_s,
                                    u"text"_s, u"type"_s, u"unit"_s, u"updated_at"_s}));
    QCOMPARE(QuestionRow::editableRow(question).value(u"correct"_s), QJsonValue(QJsonValue::Null));

    // The correction form is narrower still. It leaves out author, favourite status and
    // updated_at.
    QStringList correction = QuestionRow::correctionRow(question).keys();
    correction.sort();
    QCOMPARE(correction,
             (QStringList{u"correct"_s, u"image_path"_s, u"options"_s, u"text"_s, u"type"_s, u"unit"_s}));

    // optionRow keeps the option text as it is, while trimmedOptionRow strips the surrounding
    // spaces.
    const QuestionOption padded{u"opt_1"_s, u"  نص  "_s, true};
    QCOMPARE(QuestionRow::optionRow(padded).value(u"text"_s).toString(), u"  نص  "_s);
    QCOMPARE(QuestionRow::trimmedOptionRow(padded).value(u"text"_s).toString(), u"نص"_s);
}

void QuestionRowTest::timesAreWrittenAsLocalWallClockWithMilliseconds()
{
    // Zero milliseconds are written as .000. A UTC input is converted to local time first, so the
    // expected text is built with toLocalTime, which keeps the check valid in any time zone.
    QCOMPARE(QuestionRow::dateTimeText(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::LocalTime)),
             u"2025-01-02T03:04:05.000"_s);
    const QDateTime utc(QDate(2025, 1, 2), QTime(3, 4, 5, 60), Qt::UTC);
    QCOMPARE(QuestionRow::dateTimeText(utc), utc.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s));
}

void QuestionRowTest::theRowRoundTrips()
{
    Question question = sampleQuestion();
    question.imagePath = u"images/q1.png"_s;
    QJsonObject row = QuestionRow::toRow(question, u"signed-in"_s);
    // A column that Question does not hold is ignored when the row is read back.
    row.insert(u"source_category"_s, QString());
    QCOMPARE(QuestionRow::fromRow(row), question);
}

void QuestionRowTest::copyWithReplacesOnlyWhatIsGiven()
{
    Question original = sampleQuestion();
    original.imagePath = u"images/q1.png"_s;
    original.moderationStatus = u"needs_changes"_s;
    const QDateTime now = storedTime.addDays(1);

    // Only the fields set in the QuestionUpdate replace the original's values, and updatedAt takes
    // the given time.
    QuestionUpdate onlyText;
    onlyText.text = u"نص جديد"_s;
    const Question edited = original.copyWith(onlyText, now);
    Question expected = original;
    expected.text = u"نص جديد"_s;
    expected.updatedAt = now;
    QCOMPARE(edited, expected);

    QuestionUpdate many;
    many.id = u"q_2"_s;
    many.type = QuestionType::trueFalse;
    // An explicitly empty options list differs from an unset one: it clears the options. Unset
    // fields such as imagePath, moderationStatus, subject and createdAt keep their original
    // values.
    many.options = QList<QuestionOption>{};
    many.correct = u"صح"_s;
    many.isFavorite = true;
    const Question retyped = original.copyWith(many, now);
    QCOMPARE(retyped.id, u"q_2"_s);
    QCOMPARE(retyped.type, QuestionType::trueFalse);
    QVERIFY(retyped.options.isEmpty());
    QCOMPARE(retyped.correct, std::optional<QString>(u"صح"_s));
    QVERIFY(retyped.isFavorite);
    QCOMPARE(retyped.imagePath, original.imagePath);
    QCOMPARE(retyped.moderationStatus, u"needs_changes"_s);
    QCOMPARE(retyped.subject, original.subject);
    QCOMPARE(retyped.createdAt, original.createdAt);
}

void QuestionRowTest::kindsHaveTheirStoredTextsAndLabels()
{
    // Each kind's stored text must read back as the same kind, and each kind has its own Arabic
    // label.
    const QList<std::tuple<QuestionType, QString, QString>> kinds{
        {QuestionType::multipleChoice, u"multiple_choice"_s, u"اختيار من متعدد"_s},
        {QuestionType::trueFalse, u"true_false"_s, u"صح / خطأ"_s},
        {QuestionType::fillBlank, u"fill_blank"_s, u"أكمل الفراغ"_s},
    };
    for (const auto &[type, stored, label] : kinds) {
        QCOMPARE(questionTypeStoredText(type), stored);
        QCOMPARE(questionTypeFromStoredText(stored), type);
        QCOMPARE(questionTypeLabel(type), label);
    }
}

QTEST_GUILESS_MAIN(QuestionRowTest)
#include "question_row_test.moc"
