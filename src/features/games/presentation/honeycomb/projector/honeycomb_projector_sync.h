#pragma once

#include "features/games/domain/honeycomb/honeycomb_question_tools.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"
#include "platform/windows/window_definition.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class ClockTimer;
class HoneycombGameController;
class MultiWindowHost;
class TimerClock;

// Keeps the projector window in step with one game screen's round. The game screen owns it beside its controller;
// every change of the controller's state sends the whole state once, debounceDelay after the last change. A window
// that is opened or re-attached gets its first state with retries until it answers. The window is never closed:
// when this goes, it hides the window unless it handed the window to the next round.
//
// The state sent never holds the correct answer, and holds the question only while the teacher shows it.
class HoneycombProjectorSync : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds debounceDelay{30};
    static constexpr int firstStateAttempts = 7;
    static constexpr std::chrono::milliseconds retryDelay{160};

    static inline const QString syncFailedMessage = QStringLiteral("فُتحت شاشة العرض، لكن تعذر مزامنتها الآن. أغلق نافذة العرض وافتحها مرة أخرى.");
    static inline const QString openFailedMessage = QStringLiteral(
        "تعذر فتح شاشة العرض على هذا الجهاز. تأكد من تشغيل نسخة Windows المحدثة ثم أعد المحاولة.");

    // Installs itself as the controller's projector hand-over, and takes it back when it goes. The host and the
    // clock outlive this object (they belong to the process); the controller may go first.
    HoneycombProjectorSync(HoneycombGameController &game, MultiWindowHost &host, TimerClock &clock,
                           QObject *parent = nullptr);
    ~HoneycombProjectorSync() override;

    // The main window's effective theme, which the projector takes on. Purple until set.
    void setTheme(const QString &themeId, const QColor &color);

    // The state as it would be sent now (before the question is left out by its flags).
    HoneycombProjectorState projectorState() const;

    std::optional<WindowId> projectorWindow() const { return m_window; }
    // An open or re-attach is under way: the projector button shows it and ignores presses.
    bool isOpening() const { return m_opening; }
    bool isHandedOver() const { return m_handedOver; }

    // The projector button: shows the known window, or a kept one, or creates one, and syncs it. Failures end in
    // messageRequested; never throws.
    QCoro::Task<> openProjectorWindow();
    // Once, after the first frame of a round whose inputs say a window was kept for it. Silent when it fails.
    QCoro::Task<> attachExistingProjectorWindow();
    // The controller's hand-over to the next round: the board with the question hidden, once. True when the window
    // took it; it then stays shown when this goes.
    QCoro::Task<bool> prepareForNextRound();

Q_SIGNALS:
    void openingChanged(bool opening);
    // A transient message for the teacher.
    void messageRequested(const QString &text);

private:
    void queueSync();
    void sendState();
    void setOpening(bool opening);
    void forgetWindow(WindowId window);
    QCoro::Task<bool> sendStateWithRetry(WindowId window);

    QPointer<HoneycombGameController> m_game;
    QPointer<MultiWindowHost> m_host;
    TimerClock &m_clock;
    QString m_themeId = QStringLiteral("purple");
    std::optional<QString> m_themeColorHex;
    std::optional<WindowId> m_window;
    std::unique_ptr<ClockTimer> m_syncTimer;
    bool m_opening = false;
    bool m_handingOver = false;
    bool m_handedOver = false;
};

// The option texts the projector may show for a question: its trimmed, non-empty option texts, else "صح" and "خطأ"
// for a true/false question; none without a question.
QStringList honeycombProjectorOptionTexts(const std::optional<HoneycombPreparedQuestion> &question);
