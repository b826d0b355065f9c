#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;

// A transient message over the bottom of its host widget (usually a page). A new message replaces the
// one shown; each stays for its duration, 4 seconds unless told otherwise.
class AppMessageBar : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { info, success, error };

    static constexpr std::chrono::milliseconds defaultDuration{4000};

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

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeOverHost();

    QLabel *m_label;
    QTimer m_timer;
    Kind m_kind = Kind::info;
};
