/*
 * Checks failureText, which joins a leading sentence and an error's text with a colon and a space.
 * The same rows run for a plain string and for an AppError built from it, and a std::runtime_error
 * is checked separately. The expected values show that the error text is trimmed and that the
 * colon stays even when no text follows.
 */
#include "platform/errors/app_error.h"
#include "platform/errors/failure_text.h"

#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

class FailureTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joinsTheSentenceAndTheErrorsText_data()
    {
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << u"انتهت مهلة الاتصال"_s << u"تعذر حفظ السؤال: انتهت مهلة الاتصال"_s;
        QTest::newRow("text/trimmed") << u"  timeout \n"_s << u"تعذر حفظ السؤال: timeout"_s;
        QTest::newRow("blank") << u"  "_s << u"تعذر حفظ السؤال: "_s;
        // A null QString gives the same result as the blank row: the separator stays and nothing
        // follows it.
        QTest::newRow("empty") << QString() << u"تعذر حفظ السؤال: "_s;
    }

    void joinsTheSentenceAndTheErrorsText()
    {
        QFETCH(QString, errorText);
        QFETCH(QString, shown);
        QCOMPARE(failureText(u"تعذر حفظ السؤال"_s, errorText), shown);
        QCOMPARE(failureText(u"تعذر حفظ السؤال"_s, AppError(errorText)), shown);
    }

    void takesTheTextOfAnyStandardException()
    {
        QCOMPARE(failureText(u"تعذر التحميل"_s, std::runtime_error("connection refused")),
                 u"تعذر التحميل: connection refused"_s);
    }
};

QTEST_APPLESS_MAIN(FailureTextTest)
#include "failure_text_test.moc"
