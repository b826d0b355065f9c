#pragma once

#include "platform/async/pending_result.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

class ClockTimer;
class QLabel;
class QStackedWidget;
class QWidget;
class TimerClock;

// How a page comes and goes: the page it replaces on screen fades out over enter as it comes, and it fades out
// over leave as it goes. Zero shows the change at once.
struct PageTransition {
    static constexpr std::chrono::milliseconds standardDuration{200};

    std::chrono::milliseconds enter = standardDuration;
    std::chrono::milliseconds leave = standardDuration;
};

// The stack of full-window pages shown in one QStackedWidget. Pages are handed over on push and deleted
// when they leave the stack. Every task returned by a push completes exactly once: with the page's result
// when it is popped, with an empty result when it is replaced, removed or destroyed, or when the navigator
// itself goes away, so a flow awaiting a page can never hang. With a clock, each change of page runs a transition
// (PageTransition): a picture of the page that was shown fades out over the new one, which is current at once.
class Navigator : public QObject
{
    Q_OBJECT

public:
    // Asked before a back control leaves the page; false keeps the page.
    using LeaveHandler = std::function<QCoro::Task<bool>()>;

    // Becomes a child of the stack, so it lives exactly as long as the pages it manages.
    explicit Navigator(QStackedWidget *stack);
    ~Navigator() override;

    // The navigator whose stack holds this widget; nullptr outside any navigator.
    static Navigator *of(const QWidget *widget);
    // The page's own leave handling, applied by maybePop() (the page chrome's back buttons).
    static void setLeaveHandler(QWidget *page, LeaveHandler handler);
    // The page's own transition in place of the standard one.
    static void setTransition(QWidget *page, PageTransition transition);
    static PageTransition transitionOf(const QWidget *page);

    // The clock transitions run on; without one (nullptr) pages change at once. It must outlive the navigator.
    void setClock(TimerClock *clock);
    // The picture of the page that left, while it fades; nullptr when no transition runs.
    QLabel *fadingPicture() const { return m_fading; }

    QCoro::Task<QVariant> push(QWidget *page);
    // The replaced page's push completes with resultOfReplaced.
    QCoro::Task<QVariant> pushReplacement(QWidget *page, QVariant resultOfReplaced = {});
    // Every page leaves; the given page becomes the only one.
    QCoro::Task<QVariant> replaceAll(QWidget *page);
    void popToFirst();
    // Leaves the top page without asking it; the first page never leaves this way.
    void pop(QVariant result = {});
    // Leaves the top page if its leave handler agrees; false when refused or on the first page.
    QCoro::Task<bool> maybePop(QVariant result = {});
    // Whether the top page has a leave handler, which mayClose() would ask.
    bool topPageAsksBeforeLeaving() const;
    // Asks the top page's leave handler, as a back control would, before the window closes over it; the pages stay
    // either way. True without a handler, false when refused or when the top page changed meanwhile.
    QCoro::Task<bool> mayClose();

    int depth() const { return int(m_entries.size()); }
    bool canPop() const { return m_entries.size() > 1; }
    QWidget *currentPage() const;

Q_SIGNALS:
    void currentPageChanged(QWidget *page);

private:
    struct Entry {
        QWidget *page = nullptr;
        PendingResult<QVariant> closed;
    };

    PendingResult<QVariant> addPage(QWidget *page);
    void removeEntry(qsizetype index, QVariant result);
    void onPageDestroyed(QObject *page);
    void showTopPage();
    void startTransition(QWidget *from, std::chrono::milliseconds duration);
    void endTransition();

    QStackedWidget *m_stack;
    TimerClock *m_clock = nullptr;
    QLabel *m_fading = nullptr;
    std::unique_ptr<ClockTimer> m_fadeTimer;
    std::chrono::milliseconds m_fadeDuration{0};
    std::chrono::milliseconds m_fadeElapsed{0};
    QList<Entry> m_entries;
    QPointer<QWidget> m_shownPage;
};
