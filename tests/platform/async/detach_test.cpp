#include "platform/async/detach.h"
#include "platform/async/pending_result.h"
#include "platform/errors/app_error.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Background work of an owner that may go away while it runs; it keeps the guard every such flow keeps.
class Uploader : public QObject
{
    Q_OBJECT

public:
    QCoro::Task<int> upload(PendingResult<int> serverAnswer)
    {
        const QPointer<Uploader> self(this);
        const int stored = co_await serverAnswer;
        if (!self)
            co_return stored;
        m_uploads.append(stored);
        co_return stored;
    }

    QList<int> m_uploads;
    QList<int> m_continued;
};

QCoro::Task<int> failing(PendingResult<int> serverAnswer)
{
    const int answer = co_await serverAnswer;
    throw AppError(u"upload refused: %1"_s.arg(answer));
}

} // namespace

class DetachTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theContinuationGetsTheResultWhileTheContextLives();
    void anExceptionIsLoggedAndSkipsTheContinuation();
    void nothingRunsForAContextThatWentAwayMidJob();
};

void DetachTest::theContinuationGetsTheResultWhileTheContextLives()
{
    Uploader uploader;
    const PendingResult<int> answer;
    detach(&uploader, uploader.upload(answer), [&uploader](int stored) { uploader.m_continued.append(stored); });
    QVERIFY(uploader.m_continued.isEmpty());

    answer.complete(42);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(uploader.m_continued, QList<int>{42});
    QCOMPARE(uploader.m_uploads, QList<int>{42});
}

void DetachTest::anExceptionIsLoggedAndSkipsTheContinuation()
{
    Uploader uploader;
    const PendingResult<int> answer;
    bool continued = false;
    detach(&uploader, failing(answer), [&continued](int) { continued = true; });

    // Qt Test fails the function unless exactly this warning arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"background work of .*Uploader failed: upload refused: 7"_s));
    answer.complete(7);
    QCoreApplication::sendPostedEvents();   // the task resumes from the event loop
    QVERIFY(!continued);
}

void DetachTest::nothingRunsForAContextThatWentAwayMidJob()
{
    auto *uploader = new Uploader;
    const PendingResult<int> answer;
    bool continued = false;
    detach(uploader, uploader->upload(answer), [&continued](int) { continued = true; });

    delete uploader;
    answer.complete(5);

    // The task ends on its own guard and the continuation never runs (the address sanitizer watches here).
    QCoreApplication::sendPostedEvents();
    QVERIFY(!continued);
}

QTEST_GUILESS_MAIN(DetachTest)
#include "detach_test.moc"
