#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class AppPrimaryButton;
class QLabel;
class QStackedLayout;

// Where a screen's loaded content goes, with the two states before it: a progress ring while the content loads, and
// after a failure a card with an error icon, the failure text and "إعادة المحاولة", which asks for another load.
// The screen owns the loading; this only shows where it stands.
//
//   connect(m_loadState, &AppLoadStateCard::retryRequested, this, &QuestionsPage::reload);
//   m_loadState->showLoading();
//   …                                               // after the awaited load, once `self` is checked:
//   m_loadState->showFailure(failureText(u"تعذر تحميل الأسئلة"_s, error));  // or showContent()
class AppLoadStateCard : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, failed, loaded };

    static constexpr int maxMessageWidth = 460;

    explicit AppLoadStateCard(QWidget *content = nullptr, QWidget *parent = nullptr);

    State state() const { return m_state; }
    QWidget *content() const { return m_content; }
    // Takes ownership; a previous content is deleted.
    void setContent(QWidget *content);

    void showLoading();
    // The text is shown as plain text.
    void showFailure(QString message);
    void showContent();

    QString failureMessage() const;

Q_SIGNALS:
    void retryRequested();
    void stateChanged(AppLoadStateCard::State state);

private:
    void setState(State state);
    void showPageOfState();

    State m_state = State::loading;
    QStackedLayout *m_pages;
    QWidget *m_loadingPage;
    QWidget *m_failurePage;
    QLabel *m_messageLabel;
    AppPrimaryButton *m_retryButton;
    QPointer<QWidget> m_content;
};
