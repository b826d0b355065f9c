/*
 * Checks how a failed write of an imported question row becomes a message for the teacher, and how
 * such failures are classified. Each data table stores ErrorMaker factories instead of exception
 * objects, so each row can build a fresh exception of its concrete type whenever it is needed. The
 * test slots pass that exception to importRowFailureText, isQuestionIdTaken and
 * RepeatableWrite::isTransportFailure and compare the results with the expected columns.
 */
#include "features/questions/data/question_import_failure.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"

#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ErrorMaker = std::function<std::shared_ptr<std::exception>()>;

// Captures the constructor arguments by value and returns a copyable factory that the table can
// hold. Each call builds a new E behind a std::exception pointer, so the functions under test
// still see the concrete dynamic type.
template <typename E, typename... Args>
ErrorMaker make(Args... args)
{
    return [=] { return std::make_shared<E>(args...); };
}

// Unique-violation text naming the questions_pkey constraint. The rows that expect an id-taken
// result share it, so the other unique-key row differs only in the constraint name.
const QString pkeyMessage = u"duplicate key value violates unique constraint \"questions_pkey\""_s;

} // namespace


class QuestionImportFailureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRowFailureReadsAsAnArabicSentenceWithItsCode_data();
    void aRowFailureReadsAsAnArabicSentenceWithItsCode();
    void tellsALostAnswerFromARefusal_data();
    void tellsALostAnswerFromARefusal();
};

void QuestionImportFailureTest::aRowFailureReadsAsAnArabicSentenceWithItsCode_data()
{
    QTest::addColumn<ErrorMaker>("error");
    QTest::addColumn<QString>("expected");

    // Expected suffix for a coded failure. The code sits between U+2066 (left-to-right isolate)
    // and U+2069 (pop directional isolate), so it reads left-to-right inside the right-to-left
    // sentence. The check in the test slot strips exactly this span.
    const QString code = u" (رمز الخطأ: \u2066%1\u2069)"_s;
    QTest::newRow("database/id taken") << make<BackendError>(409, u"23505"_s, pkeyMessage)
                                       << u"تعذر حفظ السؤال لأن سؤالًا بالمعرّف نفسه محفوظ مسبقًا."_s
            + code.arg(u"23505"_s);
    QTest::newRow("database/check") << make<BackendError>(
        400, u"23514"_s, u"new row for relation \"questions\" violates check constraint"_s)
                                    << u"تعذر حفظ السؤال لأن أحد حقوله يحمل قيمة لا تقبلها قاعدة البيانات."_s
            + code.arg(u"23514"_s);
    QTest::newRow("database/too long") << make<BackendError>(400, u"22001"_s, u"value too long for type"_s)
                                       << u"تعذر حفظ السؤال لأن أحد نصوصه أطول من المسموح."_s + code.arg(u"22001"_s);
    QTest::newRow("database/row rules") << make<BackendError>(403, u"42501"_s, u"new row violates row-level security"_s)
                                        << u"تعذر حفظ السؤال لأن حسابك لا يملك صلاحية إضافته."_s + code.arg(u"42501"_s);
    // With no code in the backend error, the HTTP status 502 is shown in the code's place.
    QTest::newRow("server/no code") << make<BackendError>(502, QString(), u"Bad Gateway"_s)
                                    << u"تعذر حفظ السؤال: حدث خطأ في الخادم. أعد المحاولة بعد قليل."_s
            + code.arg(u"502"_s);
    // A message that the procedure already wrote in Arabic passes through unchanged, and only the
    // code is appended.
    QTest::newRow("procedure/its own Arabic words")
        << make<BackendError>(400, u"P0001"_s, u"لا يمكن تعديل سؤال قيد المراجعة"_s)
        << u"لا يمكن تعديل سؤال قيد المراجعة"_s + code.arg(u"P0001"_s);
    // Network and timeout failures get no code suffix, and their sentence says that the save was
    // not confirmed.
    QTest::newRow("link/broken") << make<NetworkError>(NetworkError::Kind::other, u"Connection closed"_s)
                                 << u"انقطع الاتصال بالخادم قبل تأكيد حفظ السؤال."_s;
    QTest::newRow("link/timeout") << make<TimeoutError>(std::chrono::milliseconds(30000))
                                  << u"انتهت مهلة الاتصال بالخادم قبل تأكيد حفظ السؤال."_s;
    // An application error with an Arabic message is shown as it is, while an English one is
    // replaced by a generic sentence.
    QTest::newRow("program/Arabic") << make<AppError>(u"لم يتم العثور على المستخدم الحالي"_s)
                                    << u"لم يتم العثور على المستخدم الحالي"_s;
    QTest::newRow("program/English") << make<AppError>(u"a row of an unexpected shape"_s)
                                     << u"تعذر حفظ السؤال لسبب غير متوقع."_s;
}

void QuestionImportFailureTest::aRowFailureReadsAsAnArabicSentenceWithItsCode()
{
    QFETCH(ErrorMaker, error);
    QFETCH(QString, expected);

    const QString text = importRowFailureText(*error());
    QCOMPARE(text, expected);
    // No database wording reaches the teacher: the only Latin letters are those of a code.
    QString withoutCode = text;
    withoutCode.remove(QRegularExpression(u"\u2066[^\u2069]*\u2069"_s));
    QVERIFY2(!withoutCode.contains(QRegularExpression(u"[A-Za-z]"_s)), qPrintable(text));
}

// Only a 23505 naming questions_pkey counts as an id that is already taken, and a unique violation
// on any other constraint is an ordinary refusal. Link and timeout failures are marked unknown
// because the answer was lost rather than refused.
void QuestionImportFailureTest::tellsALostAnswerFromARefusal_data()
{
    QTest::addColumn<ErrorMaker>("error");
    QTest::addColumn<bool>("idTaken");
    QTest::addColumn<bool>("unknown");

    QTest::newRow("id taken") << make<BackendError>(409, u"23505"_s, pkeyMessage) << true << false;
    QTest::newRow("another unique key") << make<BackendError>(
        409, u"23505"_s, u"duplicate key value violates unique constraint \"other_key\""_s)
                                        << false << false;
    QTest::newRow("refused") << make<BackendError>(400, u"23514"_s, u"check"_s) << false << false;
    QTest::newRow("broken link") << make<NetworkError>(NetworkError::Kind::other, u"reset"_s) << false << true;
    QTest::newRow("timeout") << make<TimeoutError>(std::chrono::milliseconds(1000)) << false << true;
}

void QuestionImportFailureTest::tellsALostAnswerFromARefusal()
{
    QFETCH(ErrorMaker, error);
    QFETCH(bool, idTaken);
    QFETCH(bool, unknown);

    // Each call builds its own exception through the factory, so the two checks do not share an
    // object.
    QCOMPARE(isQuestionIdTaken(*error()), idTaken);
    QCOMPARE(RepeatableWrite::isTransportFailure(*error()), unknown);
}

QTEST_GUILESS_MAIN(QuestionImportFailureTest)
#include "question_import_failure_test.moc"
