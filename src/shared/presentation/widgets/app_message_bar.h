#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;

class QAbstractButton;

// A transient message over the bottom of its host widget (usually a page). A new message replaces the
// one shown; each stays for its duration, 4 seconds unless told otherwise, or until closed.
class AppMessageBar : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { info, success, error };

    static constexpr std::chrono::milliseconds defaultDuration{4000};
    // The duration of a message the user must act on (whether a write went through is not known): it stays, with a
    // button that closes it, until closed or replaced by a newer message.
    static constexpr std::chrono::milliseconds untilClosed{-1};

    explicit AppMessageBar(QWidget *host);

    // The host's bar, created on first use.
    static AppMessageBar *of(QWidget *host);

    void showMessage(QString text, Kind kind = Kind::info, std::chrono::milliseconds duration = defaultDuration);
    void showInfo(QString text, std::chrono::milliseconds duration = defaultDuration);
    void showSuccess(QString text, std::chrono::milliseconds duration = defaultDuration);
    void showError(QString text, std::chrono::milliseconds duration = defaultDuration);
    void dismiss();

    QString text() const;
    Kind kind() const { return m_kind; }
    // Whether the message shown goes by itself when its time is up (false for one shown until closed).
    bool closesItself() const { return m_timer.isActive(); }
    QAbstractButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeOverHost();

    QLabel *m_label;
    QAbstractButton *m_close = nullptr;
    QTimer m_timer;
    Kind m_kind = Kind::info;
};
