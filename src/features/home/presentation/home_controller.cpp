/*
 * Holds the home screen's state and runs its backend flows as detached coroutines. Each flow keeps
 * a FlowGuard and checks alive() after every await before touching a member, so a controller
 * destroyed meanwhile, or a flow overtaken by a newer ticket from m_loads or m_opens, stops
 * without writing. start() launches the profile, shortcut and unread loads and the unread polling.
 * Results reach the screen only through the signals, which it reads back through the getters.
 */
#include "features/home/presentation/home_controller.h"

#include "features/home/presentation/home_shortcut_catalog.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/timer_clock.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/failure_text.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Shared by the subject check and by the settings refusal.
const QString notActiveMessage = u"حسابك غير مفعل"_s;

} // namespace

HomeController::HomeController(BackendClient &backend, PreferencesStore &preferences, TimerClock &pollClock,
                               QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_pollClock(pollClock)
    , m_shortcutStore(preferences)
    , m_termService(backend)
    , m_userNotifications(backend)
    , m_adminNotifications(backend)
    , m_shortcuts(defaultHomeShortcuts())
{
}

HomeController::~HomeController()
{
    // Stops the polling before any other member is destroyed, so the timer cannot outlive the
    // controller it calls back into.
    m_pollTimer.reset();
}

void HomeController::start()
{
    // The three loads are launched together and run independently; none waits for another.
    detach(this, reloadProfile());
    detach(this, loadShortcuts());
    detach(this, refreshUnreadCount());
    // The callback captures this; the timer is held in m_pollTimer, which the destructor resets
    // first.
    m_pollTimer = m_pollClock.startRepeating(unreadPollInterval, [this] { detach(this, refreshUnreadCount()); });
}

std::optional<QString> HomeController::currentUserId() const
{
    if (const std::optional<AuthUser> user = m_backend.currentUser())
        return user->id;
    return std::nullopt;
}

QCoro::Task<> HomeController::reloadProfile()
{
    // Each reload takes a new ticket, so a later reload makes this one's guard dead and its result
    // is dropped.
    const FlowGuard guard(this, m_loads.next());
    // Once the dashboard has shown, a reload (back from the settings, say) updates it in place: it never blanks the
    // page while another screen's write may still be on its way.
    const bool shown = m_record.has_value();
    // Only before the first record does the page show loading; later reloads keep the old record
    // visible.
    if (!shown) {
        m_profileLoading = true;
        m_profileFailure.reset();
        Q_EMIT profileChanged();
    }

    std::optional<HomeProfileRecord> record;
    try {
        // A missing user or profile row and a thrown error both end up as an empty record.
        record = co_await loadHomeProfileRecord(m_backend);
    } catch (const std::exception &) {
        record.reset(); // shown as the load's failure below
    }
    if (!guard.alive())
        co_return; // gone, or a newer load owns the screen now

    if (!record) {
        // With a record already shown, a failed reload keeps it and only sends a note; before
        // that, the failure becomes the page state.
        if (shown) {
            Q_EMIT message(u"تعذر تحديث بيانات الحساب."_s);
        } else {
            m_profileLoading = false;
            m_profileFailure = u"تعذر تحميل بيانات الحساب."_s;
            Q_EMIT profileChanged();
        }
        co_return;
    }
    m_record = std::move(record);
    m_profileLoading = false;
    m_profileFailure.reset();
    Q_EMIT profileChanged();
}

QCoro::Task<> HomeController::loadShortcuts()
{
    const std::optional<QString> userId = currentUserId();
    if (!userId)
        co_return;
    // Unlike reloadProfile, this takes no ticket.
    const FlowGuard guard(this);
    QStringList names;
    try {
        names = co_await m_shortcutStore.loadForUser(*userId);
    } catch (const std::exception &) {
        co_return; // the starting list stays
    }
    if (!guard.alive())
        co_return;
    // The stored names are turned back into sections through the catalog.
    m_shortcuts = homeShortcutsFromNames(names);
    Q_EMIT shortcutsChanged();
}

QCoro::Task<> HomeController::refreshUnreadCount()
{
    if (!m_backend.currentUser())
        co_return;
    const FlowGuard guard(this);
    // The ticket is handed back with the sum to offer, which decides whether the count is taken;
    // the signal is sent only then.
    const quint64 ticket = m_unread.begin();
    int personal = 0;
    try {
        personal = co_await m_userNotifications.getUnreadCount();
    } catch (const std::exception &) {
        // A failed personal count drops the whole refresh, while a failed admin count below only
        // counts as zero.
        co_return; // the count stays as it was
    }
    if (!guard.alive())
        co_return;
    int admin = 0;
    try {
        admin = co_await m_adminNotifications.getUnreadCount();
    } catch (const std::exception &) {
        admin = 0;
    }
    if (!guard.alive())
        co_return;
    if (m_unread.offer(ticket, personal + admin))
        Q_EMIT unreadCountChanged();
}

QCoro::Task<bool> HomeController::checkSubject(AppMainSection section)
{
    // Before any record has loaded the check says no without a message.
    if (!m_record)
        co_return false;
    if (!m_record->isActive()) {
        Q_EMIT message(notActiveMessage);
        co_return false;
    }

    // The newest click wins: an older check still running stops at its next step and opens nothing.
    const FlowGuard guard(this, m_opens.next());
    // The opening shows as running for this section while the sync and the read are awaited.
    setOpening({true, false, section});
    std::optional<HomeActiveSubject> subject;
    bool readFailed = false;
    // Without a signed-in user both steps are skipped; the subject stays empty and the teacher is
    // told to choose one.
    if (const std::optional<AuthUser> user = m_backend.currentUser()) {
        std::optional<AcademicTermSyncResult> sync;
        try {
            sync = co_await m_termService.syncCurrentUser();
        } catch (const std::exception &) {
            sync.reset(); // a failed sync never blocks the way in
        }
        if (!guard.alive())
            co_return false;
        if (sync) {
            // A term sync that reset something tells the teacher through its notice, and the check
            // carries on.
            if (const std::optional<QString> notice = sync->resetNotice())
                Q_EMIT message(*notice);
        }
        try {
            subject = co_await readHomeActiveSubject(m_backend, user->id);
        } catch (const std::exception &) {
            readFailed = true;
        }
        if (!guard.alive())
            co_return false;
    }
    // A failed subject read keeps the opening shown and marks it failed, with no note; the screen
    // shows that state.
    if (readFailed) {
        setOpening({true, true, section});
        co_return false;
    }
    // The opening is cleared before either the refusal note or the yes.
    setOpening({false, false, section});
    // Needs the full gate check, both ids as well as the texts, not just what the subject card
    // shows.
    if (!subject || !subject->isValidForGate()) {
        Q_EMIT message(u"يرجى اختيار المادة من الإعدادات أولاً"_s);
        co_return false;
    }
    co_return true;
}

void HomeController::overtakeOpening()
{
    // Makes any subject check still running stop at its next step; the opening is cleared but
    // keeps its section.
    m_opens.supersede();
    setOpening({false, false, m_opening.section});
}

QString HomeController::refusalFor(AppMainSection section) const
{
    if (!m_record)
        return {};
    switch (section) {
    case AppMainSection::moderationReview:
        return m_record->canReviewQuestions ? QString() : u"لا توجد صلاحية لمراجعة الأسئلة لهذا الحساب"_s;
    case AppMainSection::admin:
        return m_record->isAdmin ? QString() : u"لا توجد صلاحية مدير لهذا الحساب"_s;
    case AppMainSection::settings:
        return m_record->isActive() ? QString() : notActiveMessage;
    default:
        // Other sections are not refused here; the ones behind the subject go through checkSubject
        // instead.
        return {};
    }
}

QCoro::Task<> HomeController::saveShortcuts(QString userId, QList<AppMainSection> chosen)
{
    const FlowGuard guard(this);
    // The save works on its own copy of the store, held in the coroutine frame, so it does not
    // read the controller's store after an await.
    HomeShortcutStore store = m_shortcutStore;
    // The chosen list shows at once, before the save finishes, and is not put back when the save
    // fails.
    m_shortcuts = chosen;
    Q_EMIT shortcutsChanged();
    try {
        co_await store.saveForUser(userId, homeShortcutNames(chosen));
    } catch (const std::exception &error) {
        if (guard.alive())
            Q_EMIT message(failureText(u"تعذر حفظ اختصارات الاستخدام"_s, error));
        co_return;
    }
    if (guard.alive())
        Q_EMIT message(u"تم حفظ اختصارات الاستخدام"_s);
}

QCoro::Task<bool> HomeController::signOut()
{
    const FlowGuard guard(this);
    QString failure;
    try {
        co_await m_backend.signOut();
    } catch (const std::exception &error) {
        // The failure text is kept only for the note; whether sign-out succeeded is judged by the
        // session below.
        failure = failureText(u"تعذر تسجيل الخروج"_s, error);
    }
    if (!guard.alive())
        co_return false;
    // Only a session still held here keeps the teacher on this screen.
    if (m_backend.currentSession()) {
        // A session still held without a thrown error falls back to the plain failure text.
        Q_EMIT message(failure.isEmpty() ? u"تعذر تسجيل الخروج"_s : failure);
        co_return false;
    }
    co_return true;
}

void HomeController::setOpening(Opening opening)
{
    m_opening = opening;
    Q_EMIT openingChanged();
}
