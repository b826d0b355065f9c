#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QStackedLayout;

// Where a screen's loaded content goes, with the states around it: a page while the content loads, a page for a
// failure with its text and "إعادة المحاولة" (which asks for another load), an optional page for nothing to show,
// and the content. One page is shown at a time; the pages are kept and updated in place, so a click is never
// delivered to a page that a change deleted. The stack takes the size of the page shown, as that page would on its
// own (a plain stacked layout would size itself to its largest page). The screen owns the loading; this only shows
// where it stands.
//
//   connect(m_loadState, &AppLoadStateStack::retryRequested, this, &QuestionsPage::reload);
//   m_loadState->showLoading();
//   …                                               // after the awaited load, once the guard is checked:
//   m_loadState->showFailure(failureText(u"تعذر تحميل الأسئلة"_s, error));  // or showContent()
//
// A view over a controller follows it with one call on each change:
//   if (m_body->follow(m_controller.isLoading(), m_controller.errorText(), list.isEmpty()) == State::loaded) …
class AppLoadStateStack : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, failed, empty, loaded };
    Q_ENUM(State)

    static constexpr int maxMessageWidth = 460;

    explicit AppLoadStateStack(QWidget *content = nullptr, QWidget *parent = nullptr);

    State state() const { return m_state; }
    QWidget *content() const { return m_content; }
    // Each setter takes ownership of the page; the page it replaces is deleted once the events under way are handled.
    void setContent(QWidget *content);
    // Replaces the progress ring.
    void setLoadingPage(QWidget *page);
    // Without an empty page, an empty state shows the content.
    void setEmptyPage(QWidget *page);
    // A failure page of the screen's own look: `message` shows the failure text, a click on `retry` asks for
    // another load. Both lie within the page; a screen that is loaded again only by opening it anew has no `retry`.
    void setFailurePage(QWidget *page, QLabel *message, QAbstractButton *retry);
    QWidget *page(State state) const;
    QWidget *currentPage() const;

    void showLoading();
    // The text is shown as plain text.
    void showFailure(QString message);
    void showEmpty();
    void showContent();
    // Loading before a failure, a failure before emptiness, then the content. Returns the state shown, so the
    // caller fills the content only when it is shown.
    State follow(bool loading, const std::optional<QString> &failure, bool empty = false);

    QString failureMessage() const;

Q_SIGNALS:
    void retryRequested();
    void stateChanged(AppLoadStateStack::State state);

private:
    void replacePage(QPointer<QWidget> &slot, QWidget *page);
    void setState(State state);
    void showPageOfState();

    State m_state = State::loading;
    QStackedLayout *m_pages;
    QPointer<QWidget> m_loadingPage;
    QPointer<QWidget> m_failurePage;
    QPointer<QWidget> m_emptyPage;
    QPointer<QWidget> m_content;
    QPointer<QLabel> m_messageLabel;
    QString m_failureText;
};
